#pragma once
#include <string>

#include "platform/storage/preference_store.h"

namespace sw {

// The two worlds, World1 and World2; a stored world index outside them reads as 0.
inline constexpr int kWorldCount = 2;

// The preference store of the running engine. Nothing caches the world and level indices:
// they change only through the progress transitions.
PreferenceStore& preferences();
// "World" when it names a world, else 0. A text, a number out of range or a missing key all
// read as the first world. Without a store, of the running engine's.
int worldIndex(PreferenceStore& store);
int worldIndex();
// "Level" when it is not negative, else 0; whether the world has that level is for its scene.
int levelIndex(PreferenceStore& store);
int levelIndex();
// "LevelProgress" when it is not negative, else 0.
int levelCounter();
// The counter after a win; it stops at the largest number rather than wrap round.
int nextLevelCounter();
// The scene of a world: "World" followed by the world index plus one.
std::string worldSceneName(int world);
// Moves on by one level of a world with levelCount levels; past the last level of world 0 to
// world 1, past the last level of world 1 back to world 0. The writes are one transaction, and
// so is anything else written by `alongside` (the level counter after a win): a kill leaves the
// old progress or the new, never a level reset without its world moved on. The journal is emptied
// into the file afterwards, so a small disk holds the store.
void advanceProgress(int levelCount, const std::function<void()>& alongside = {});

}  // namespace sw
