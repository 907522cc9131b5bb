#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/navigation/nav_bake_settings.h"

namespace sw {

// One walkable layer of one tile, as the tile cache stores it, and the navmesh tile built from it
// (empty when the layer has no walkable polygon), so a kept bake builds no tile either.
struct NavTileLayer {
  int tx = 0;
  int tz = 0;
  std::vector<unsigned char> data;
  std::vector<unsigned char> mesh;
  bool operator==(const NavTileLayer&) const = default;
};

// Voxelised tile layers and their navmesh tiles kept in files named by a hash of everything the bake reads (settings,
// ground, static boxes), so a level baked before skips the voxelising. A file that is short,
// damaged or made for other input is ignored and baked anew; a folder that cannot be written only
// costs the time. An engine service: a scene bakes without it when none is provided.
class NavBakeCache {
public:
  explicit NavBakeCache(std::string folder) : folder_(std::move(folder)) {}

  // False when there is no sound file for the key; `layers` then holds nothing.
  bool load(std::uint64_t key, std::vector<NavTileLayer>& layers) const;
  // Written whole under a temporary name and then renamed, so a crash leaves no half file.
  void store(std::uint64_t key, const std::vector<NavTileLayer>& layers) const;
  std::string pathFor(std::uint64_t key) const;

private:
  std::string folder_;
};

// The key of a bake: changes with any setting, vertex, index or box, and with the layer format.
std::uint64_t navBakeKey(const NavBakeSettings& settings, const NavBakeInput& input);

}  // namespace sw
