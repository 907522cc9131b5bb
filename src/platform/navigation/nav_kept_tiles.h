#pragma once
#include <string>

#include "platform/navigation/nav_bake_cache.h"

namespace sw {

// What the bake must know to check a kept layer and its navmesh tile.
struct NavTileLimits {
  int tileSize = 0;  // cells per tile side: the size of every layer's grid
  int maxPolys = 0;  // polygons a navmesh tile may hold
  int maxLayers = 0;
};

// A kept file is outside input: anything that can write beside the store can change it, and
// Detour trusts every count and index in the data it is given. Empty text when the layer and its
// navmesh tile are laid out as the bake makes them (header, sizes, and every index within its
// array), else what is wrong.
std::string keptTileProblem(const NavTileLayer& layer, const NavTileLimits& limits);

}  // namespace sw
