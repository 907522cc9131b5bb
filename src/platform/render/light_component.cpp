/*
 * Builds the renderer's directional light from a component's fields and its object's forward
 * direction, and places the shadow box. The box depends on the camera, so the light is made anew
 * for the camera passed in.
 */
#include "platform/render/light_component.h"

#include "platform/core/reflect.h"

namespace sw {

void LightComponent::reflect(Reflect<LightComponent>& r) {
  r.field("Color", &LightComponent::Color)
      .field("Intensity", &LightComponent::Intensity)
      .field("ShadowStrength", &LightComponent::ShadowStrength)
      .field("CastShadows", &LightComponent::CastShadows)
      .field("ShadowDistance", &LightComponent::ShadowDistance)
      .runInEditMode();
}

DirectionalLight LightComponent::light(const Camera& camera) const {
  DirectionalLight light;
  light.direction = transform().forward();
  light.color = Color;
  light.intensity = Intensity;
  light.shadowStrength = ShadowStrength;
  light.castShadows = CastShadows;
  light.shadowBox = shadowBoxFor(camera, ShadowDistance);
  return light;
}

Vec3 cameraLookPoint(const Camera& camera, float distance) {
  Vec3 forward = camera.forward();
  // A level or rising view never meets the ground ahead, and a tiny slope would divide by almost
  // zero.
  if (forward.y < -1e-3f) {
    // From height 10 with forward.y -0.5 this is 20 units along the view. It is negative for a
    // camera below the ground, which then takes the fallback.
    float toGround = -camera.position.y / forward.y;
    if (toGround > 0.0f && toGround <= camera.farPlane) return camera.position + forward * toGround;
  }
  return camera.position + forward * distance;
}

ShadowBox shadowBoxFor(const Camera& camera, float halfExtent) {
  ShadowBox box;
  box.centre = cameraLookPoint(camera, halfExtent);
  box.halfExtent = halfExtent;
  // Tall enough for what stands in the square and what casts into it from beside.
  box.depth = 4.0f * halfExtent;
  return box;
}

}  // namespace sw
