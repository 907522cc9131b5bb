#pragma once
#include "platform/data/asset_registry.h"

namespace sw {

// Registers loaders for Clip and ControllerDefinition by asset path
// ("animation/controllers/Hammer.json"); a controller's clips load through the same registry, so
// every file is read once and shared.
void addAnimationLoaders(AssetRegistry& assets);

}  // namespace sw
