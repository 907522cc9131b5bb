#pragma once
#include "platform/data/asset_registry.h"

namespace sw::app {

// Every component type the game's files may name, and every kind of asset they may load.
void registerComponentTypes();
void addAssetLoaders(AssetRegistry& assets);

}  // namespace sw::app
