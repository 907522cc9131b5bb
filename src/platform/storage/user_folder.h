#pragma once
#include <string>

namespace sw {

// The per-user data folder (~/.local/share/stonewright/ on Linux), with a trailing separator;
// empty when the platform gives none. Files that earlier versions kept in
// ~/.local/share/Stonewright/Stonewright/ are moved here the first time, so no save is left behind.
std::string userDataFolder();

}  // namespace sw
