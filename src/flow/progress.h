#pragma once
#include "platform/storage/preference_store.h"

namespace sw {

// The preference store of the running engine. Nothing caches the world and level indices:
// they change only through the progress transitions.
PreferenceStore& preferences();
int worldIndex();
int levelIndex();
// Moves on by one level of a world with levelCount levels; past the last level of world 0 to
// world 1, past the last level of world 1 back to world 0. The level counter is not touched.
void advanceProgress(int levelCount);

}  // namespace sw
