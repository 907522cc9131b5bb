#pragma once
#include "platform/core/component.h"
#include "platform/render/camera.h"
#include "platform/render/lighting.h"
#include "platform/render/render_tracked.h"

namespace sw {

// The scene's directional light, shining along its object's forward.
class LightComponent : public RenderTracked<LightComponent> {
public:
  sw::Color Color = DirectionalLight{}.color;
  float Intensity = DirectionalLight{}.intensity;
  float ShadowStrength = DirectionalLight{}.shadowStrength;
  bool CastShadows = DirectionalLight{}.castShadows;
  float ShadowDistance = ShadowBox{}.halfExtent;  // half width of the shadowed square around the camera's look point

  static void reflect(Reflect<LightComponent>& r);

  DirectionalLight light(const Camera& camera) const;
};

// Where the camera's view meets the ground (y = 0) within its far plane, else a point
// distance ahead of it: what the shadow box centres on.
Vec3 cameraLookPoint(const Camera& camera, float distance);

// The shadow box of a light whose shadows reach halfExtent around the camera's look point.
ShadowBox shadowBoxFor(const Camera& camera, float halfExtent);

}  // namespace sw
