#include "platform/render/lighting.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace sw {

Mat4 shadowViewProjection(const DirectionalLight& light, int shadowMapSize) {
  Vec3 direction = glm::normalize(light.direction);
  Vec3 up = std::fabs(direction.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
  Mat4 view = glm::lookAt(Vec3(0.0f), direction, up);
  const ShadowBox& box = light.shadowBox;
  Vec3 centre = Vec3(view * Vec4(box.centre, 1.0f));
  float texel = 2.0f * box.halfExtent / static_cast<float>(std::max(shadowMapSize, 1));
  centre.x = std::floor(centre.x / texel) * texel;
  centre.y = std::floor(centre.y / texel) * texel;
  float e = box.halfExtent;
  Mat4 projection = glm::ortho(centre.x - e, centre.x + e, centre.y - e, centre.y + e, -centre.z - box.depth * 0.5f,
                               -centre.z + box.depth * 0.5f);
  return projection * view;
}

}  // namespace sw
