#pragma once
#include "platform/core/math.h"

namespace sw {

// Region the shadow map covers, usually centred on what the camera follows.
struct ShadowBox {
  Vec3 centre{0.0f};
  float halfExtent = 20.0f;  // half width of the square seen by the light
  float depth = 80.0f;       // near-to-far extent along the light direction
};

struct DirectionalLight {
  Vec3 direction = glm::normalize(Vec3(-0.4f, -1.0f, 0.3f));  // where the light travels
  Color color{1.0f, 0.96f, 0.88f};
  float intensity = 1.0f;
  bool castShadows = true;
  float shadowStrength = 0.75f;  // 1 = shadowed areas get ambient light only
  ShadowBox shadowBox;
};

struct Environment {
  Color skyColor{0.62f, 0.78f, 0.95f};     // ambient from above
  Color groundColor{0.45f, 0.40f, 0.35f};  // ambient from below
  float ambientIntensity = 0.55f;
  Color clearColor{0.62f, 0.80f, 0.98f};
  bool fog = true;
  Color fogColor{0.70f, 0.84f, 0.97f};
  float fogStart = 40.0f;
  float fogEnd = 160.0f;
};

}  // namespace sw

#include <glm/vec2.hpp>

#include "platform/render/camera.h"

namespace sw {

// The light's grid of shadow texels, fixed in the world: what a frame's part of the shadow map and
// a cached layer of it must share for their depths to be the same.
struct ShadowGrid {
  Mat4 view{1.0f};         // world to light space
  float texel = 0.0f;      // the world size of a texel
  float nearPlane = 0.0f;  // the depth range along the light, in light space
  float farPlane = 0.0f;
  bool operator==(const ShadowGrid&) const = default;
  // The orthographic view-projection of the grid's texels [origin, origin + texels).
  Mat4 viewProjection(glm::ivec2 origin, glm::ivec2 texels) const;
};

// The part of the shadow map a frame renders: an orthographic light view-projection and the
// texels it spans, from the map's corner.
struct ShadowView {
  Mat4 viewProjection{1.0f};
  glm::ivec2 texels{0, 0};  // zero when no receiver can be seen
  glm::ivec2 origin{0, 0};  // where its first texel lies on the grid
  ShadowGrid grid;
  bool empty() const { return texels.x <= 0 || texels.y <= 0; }
  // Whether every texel of other is one of this view's, on the same grid.
  bool covers(const ShadowView& other) const;
};

// The light's shadow box squeezed to what the camera can see of it: the view frustum between
// the heights of the visible receivers [lowest, highest], seen from the light. Texels keep the
// size they have when the whole box spans fullMapSize, on a grid fixed in the world, so the
// shadows look the same wherever the view is cut and do not shimmer as the camera moves. The depth
// range, given the grid of the frame before, stays that grid's while the box lies inside it, so
// that a cached layer of depth stays valid as the camera moves.
ShadowView fitShadowView(const DirectionalLight& light, const Camera& camera, float lowest, float highest,
                         int fullMapSize, const ShadowGrid* before = nullptr);

}  // namespace sw
