#pragma once
#include <string>
#include <vector>

#include "platform/data/asset_registry.h"

namespace sw {

// The file that lists the scenes the game may open, the boot scene first.
inline constexpr const char* kSceneListFile = "scenes/build.json";

// The scene names of a scene list text, {"scenes": ["Boot", "World1", ...]}. Each name is the
// file name of a scene in scenes/ without ".json", given once. Throws DataError naming the file
// and the entry otherwise.
std::vector<std::string> parseSceneList(const std::string& text, const std::string& fileName = kSceneListFile);
// Reads and parses the asset folder's scene list.
std::vector<std::string> readSceneList(const AssetRegistry& assets);

}  // namespace sw
