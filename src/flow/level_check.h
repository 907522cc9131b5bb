#pragma once
#include <string>
#include <vector>

#include "platform/core/scene.h"

namespace sw {

// "World2" is world index 1; -1 for a name that is not "World" followed by a number from 1.
int worldIndexOfScene(const std::string& sceneName);

// What keeps the levels of a world scene from being assembled and played as designed, one line
// each, "scenes/World1.json: /object/path: field: what is wrong"; a problem inside a template
// names the scene field that leads there, then the template file and its object. Every
// LevelSystem record is checked, and the scene of world index worldIndex must have one for it
// (-1: no world index is known). The scene is only read, so nothing in it may have run yet.
std::vector<std::string> checkWorldScene(const Scene& world, const std::string& fileName, int worldIndex);

// The check the game runs on every scene file it opens, before anything in it is created: a scene
// named "World..." with any problem above is refused with a DataError listing them all.
void refuseUnplayableWorld(const Scene& scene, const std::string& fileName);

}  // namespace sw
