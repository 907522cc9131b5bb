#pragma once
#include "platform/data/asset_registry.h"

namespace sw {

// "MeshHolder", "MeshRenderer", "BodyRenderer", "BodyPart", "CameraComponent", "LightComponent", "EnvironmentComponent".
void registerRenderTypes();

// Material by asset path ("materials/Red.json"), loaded once: every renderer naming the file
// shares one Material.
void addRenderLoaders(AssetRegistry& assets);

}  // namespace sw
