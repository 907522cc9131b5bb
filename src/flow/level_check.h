#pragma once
#include <string>
#include <vector>

#include "platform/core/scene.h"
#include "platform/data/asset_registry.h"

namespace sw {

// "World2" is world index 1; -1 for a name that is not "World" followed by a number from 1.
int worldIndexOfScene(const std::string& sceneName);

// What keeps the levels of a world scene from being assembled and played as designed, one line
// each, "scenes/World1.json: /object/path: field: what is wrong"; a problem inside a template
// names the scene field that leads there, then the template file and its object. Every
// LevelSystem record is checked, and the scene of world index worldIndex must have one for it
// (-1: no world index is known). The scene is only read, so nothing in it may have run yet.
std::vector<std::string> checkWorldScene(const Scene& world, const std::string& fileName, int worldIndex);

// Every scene the build list names, as the game starts: a scene file that is missing, and every
// problem above of each world scene, so that a damaged later world is found before the player
// gets there rather than after the last level of the world before. With the engine's
// AssetFactCache a world file unchanged since it was last checked is not even read. One line per
// problem, empty when all can be played.
std::vector<std::string> checkBuildScenes(AssetRegistry& assets, const std::vector<std::string>& scenes);

// The check the game runs on every scene file it opens, before anything in it is created: a scene
// named "World..." with any problem above is refused with a DataError listing them all.
void refuseUnplayableWorld(const Scene& scene, const std::string& fileName);

}  // namespace sw
