#pragma once
#include <string>
#include <vector>

#include "platform/core/scene.h"

namespace sw {

// "World2" is world index 1; -1 for a name that is not "World" followed by a number from 1.
int worldIndexOfScene(const std::string& sceneName);

// What keeps the levels of a world scene from being assembled and played as designed, one line
// each, "scenes/World1.json: /object/path: field: what is wrong"; a problem inside a template
// names the scene field that leads there, then the template file and its object. worldIndex
// selects the scene's LevelSystem record. The scene is only read, so its level roots must not
// have been shown yet.
std::vector<std::string> checkWorldScene(const Scene& world, const std::string& fileName, int worldIndex);

}  // namespace sw
