#include "platform/render/lighting.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace sw {
namespace {

// The corners of the camera's view frustum, near face first, each face wound round.
std::array<Vec3, 8> frustumCorners(const Camera& camera) {
  const Mat4 toWorld = glm::inverse(camera.viewProjection());
  std::array<Vec3, 8> corners;
  const Vec2 square[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  for (int face = 0; face < 2; ++face)
    for (int i = 0; i < 4; ++i) {
      Vec4 p = toWorld * Vec4(square[i], face == 0 ? -1.0f : 1.0f, 1.0f);
      corners[static_cast<std::size_t>(face * 4 + i)] = Vec3(p) / p.w;
    }
  return corners;
}

// The corners of the frustum cut to lowest <= y <= highest: the frustum's own corners inside the
// slab and the points where its edges cross the slab's two faces.
std::vector<Vec3> frustumInSlab(const Camera& camera, float lowest, float highest) {
  const std::array<Vec3, 8> c = frustumCorners(camera);
  std::vector<Vec3> points;
  for (const Vec3& p : c)
    if (p.y >= lowest && p.y <= highest) points.push_back(p);
  const int edges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                            {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
  for (const auto& e : edges) {
    const Vec3& a = c[static_cast<std::size_t>(e[0])];
    const Vec3& b = c[static_cast<std::size_t>(e[1])];
    for (float y : {lowest, highest}) {
      if ((a.y - y) * (b.y - y) > 0.0f || a.y == b.y) continue;
      points.push_back(glm::mix(a, b, (y - a.y) / (b.y - a.y)));
    }
  }
  return points;
}

}  // namespace

Mat4 ShadowGrid::viewProjection(glm::ivec2 origin, glm::ivec2 texels) const {
  const Vec2 low = Vec2(origin) * texel, high = Vec2(origin + texels) * texel;
  return glm::ortho(low.x, high.x, low.y, high.y, nearPlane, farPlane) * view;
}

bool ShadowView::covers(const ShadowView& other) const {
  return grid == other.grid && glm::all(glm::lessThanEqual(origin, other.origin)) &&
         glm::all(glm::lessThanEqual(other.origin + other.texels, origin + texels));
}

ShadowView fitShadowView(const DirectionalLight& light, const Camera& camera, float lowest, float highest,
                         int fullMapSize, const ShadowGrid* before) {
  ShadowView result;
  if (fullMapSize <= 0 || lowest > highest) return result;
  const Vec3 direction = glm::normalize(light.direction);
  const Vec3 up = std::fabs(direction.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
  ShadowGrid grid;
  grid.view = glm::lookAt(Vec3(0.0f), direction, up);
  const ShadowBox& box = light.shadowBox;
  grid.texel = 2.0f * box.halfExtent / static_cast<float>(fullMapSize);
  // The whole box, its centre on the texel grid; its sides then are too (fullMapSize is even).
  const Vec3 centre = Vec3(grid.view * Vec4(box.centre, 1.0f));
  const glm::ivec2 middle(glm::floor(Vec2(centre) / grid.texel));
  glm::ivec2 low = middle - fullMapSize / 2, high = middle + fullMapSize / 2;
  // Its depth range: the box's with room to move on either side, in steps of a sixteenth of the
  // depth, and the one before while the box stays inside it.
  const float step = box.depth / 16.0f;
  const float nearest = -centre.z - box.depth * 0.5f, farthest = -centre.z + box.depth * 0.5f;
  if (before && before->view == grid.view && before->texel == grid.texel && before->nearPlane <= nearest &&
      farthest <= before->farPlane) {
    grid.nearPlane = before->nearPlane;
    grid.farPlane = before->farPlane;
  } else {
    const float depthMiddle = std::round(-centre.z / step) * step;
    grid.nearPlane = depthMiddle - box.depth * 0.75f;
    grid.farPlane = depthMiddle + box.depth * 0.75f;
  }

  std::vector<Vec3> seen = frustumInSlab(camera, lowest, highest);
  if (seen.empty()) return result;
  Vec2 seenLow(INFINITY), seenHigh(-INFINITY);
  for (const Vec3& p : seen) {
    const Vec2 q(grid.view * Vec4(p, 1.0f));
    seenLow = glm::min(seenLow, q);
    seenHigh = glm::max(seenHigh, q);
  }
  // Out to whole texels, never beyond the box.
  low = glm::max(low, glm::ivec2(glm::floor(seenLow / grid.texel)));
  high = glm::min(high, glm::ivec2(glm::ceil(seenHigh / grid.texel)));
  if (low.x >= high.x || low.y >= high.y) return result;

  result.origin = low;
  result.texels = high - low;
  result.grid = grid;
  result.viewProjection = grid.viewProjection(result.origin, result.texels);
  return result;
}

}  // namespace sw
