#pragma once
#include "platform/core/reflect.h"
#include "platform/render/render_tracked.h"
#include "platform/render/lighting.h"

namespace sw {

// The scene's ambient light, clear colour and fog.
class EnvironmentComponent : public RenderTracked<EnvironmentComponent> {
public:
  Color SkyColor = Environment{}.skyColor;
  Color GroundColor = Environment{}.groundColor;
  float AmbientIntensity = Environment{}.ambientIntensity;
  Color ClearColor = Environment{}.clearColor;
  bool Fog = Environment{}.fog;
  Color FogColor = Environment{}.fogColor;
  float FogStart = Environment{}.fogStart;
  float FogEnd = Environment{}.fogEnd;

  static void reflect(Reflect<EnvironmentComponent>& r) {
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

  Environment environment() const;
};

}  // namespace sw
