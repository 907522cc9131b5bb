#pragma once
#include <string>
#include <vector>

#include "platform/core/scene.h"

namespace sw::levels {

// The configuration problems of one world scene (loaded into an inert scene), one line each:
// "file: /object/path: what is wrong". worldIndex selects the scene's LevelSystem record.
std::vector<std::string> checkWorld(const Scene& world, const std::string& fileName, int worldIndex);

// Loads every scene of scenes/build.json whose name starts with "World" from the asset folder
// and checks it; scenes that do not load, and a build without World1 and World2, are problems too.
std::vector<std::string> checkShippedWorlds(const std::string& assetRoot);

}  // namespace sw::levels
