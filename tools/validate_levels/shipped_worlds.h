#pragma once
#include <string>
#include <vector>

namespace sw::levels {

// Loads every scene of the scene list whose name starts with "World" from the asset folder and
// checks it as the game does when it opens it; scenes that do not load, and a list without
// World1 and World2, are problems too. One line per problem.
std::vector<std::string> checkShippedWorlds(const std::string& assetRoot);

}  // namespace sw::levels
