#include "platform/render/environment_component.h"

namespace sw {

Environment EnvironmentComponent::environment() const {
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
