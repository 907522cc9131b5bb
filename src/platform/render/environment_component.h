/*
 * Holds the environment settings as reflected fields, which environment() gathers into one value.
 */
#pragma once
#include "platform/core/component.h"
#include "platform/render/lighting.h"
#include "platform/render/render_tracked.h"

namespace sw {

// The scene's ambient light, clear colour and fog.
class EnvironmentComponent : public RenderTracked<EnvironmentComponent> {
public:
  // Defaults are read from a default-made Environment, so a change to that struct's defaults
  // carries over here.
  Color SkyColor = Environment{}.skyColor;
  Color GroundColor = Environment{}.groundColor;
  float AmbientIntensity = Environment{}.ambientIntensity;
  Color ClearColor = Environment{}.clearColor;
  bool Fog = Environment{}.fog;
  Color FogColor = Environment{}.fogColor;
  float FogStart = Environment{}.fogStart;
  float FogEnd = Environment{}.fogEnd;

  static void reflect(Reflect<EnvironmentComponent>& r);

  Environment environment() const;
};

}  // namespace sw
