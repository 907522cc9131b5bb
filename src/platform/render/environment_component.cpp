/*
 * Registers the component's settings for reflection and copies them into a plain Environment.
 */
#include "platform/render/environment_component.h"

#include "platform/core/reflect.h"

namespace sw {

void EnvironmentComponent::reflect(Reflect<EnvironmentComponent>& r) {
  // A new setting needs an entry here and a line in environment(); without the latter, the result
  // keeps the default of Environment.
  r.field("SkyColor", &EnvironmentComponent::SkyColor)
      .field("GroundColor", &EnvironmentComponent::GroundColor)
      .field("AmbientIntensity", &EnvironmentComponent::AmbientIntensity)
      .field("ClearColor", &EnvironmentComponent::ClearColor)
      .field("Fog", &EnvironmentComponent::Fog)
      .field("FogColor", &EnvironmentComponent::FogColor)
      .field("FogStart", &EnvironmentComponent::FogStart)
      .field("FogEnd", &EnvironmentComponent::FogEnd)
      .runInEditMode();
}

Environment EnvironmentComponent::environment() const {
  // Returned by value, so later edits to the component do not reach a copy already taken.
  Environment e;
  e.skyColor = SkyColor;
  e.groundColor = GroundColor;
  e.ambientIntensity = AmbientIntensity;
  e.clearColor = ClearColor;
  e.fog = Fog;
  e.fogColor = FogColor;
  e.fogStart = FogStart;
  e.fogEnd = FogEnd;
  return e;
}

}  // namespace sw
