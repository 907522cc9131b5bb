/*
 * Reads and moves the saved world and level through the preference store, which is looked up anew
 * on each call. The readers correct what they find, so a negative number in the store does not
 * reach a caller as an index. advanceProgress writes its changes in one transaction and
 * checkpoints once that has closed.
 */
#include "game_base/progress.h"

#include <algorithm>
#include <limits>

#include "game_base/vocabulary.h"
#include "platform/core/engine.h"

namespace sw {

PreferenceStore& preferences() {
  if (Engine* engine = Engine::current())
    if (auto* store = engine->service<PreferenceStore>()) return *store;
  // Only tools and tests without a store reach this; it keeps nothing on disk.
  static PreferenceStore memory(":memory:");
  return memory;
}

int worldIndex(PreferenceStore& store) {
  const int world = store.getInt(vocab::pref::World);
  return world >= 0 && world < kWorldCount ? world : 0;
}

int worldIndex() { return worldIndex(preferences()); }

int levelIndex(PreferenceStore& store) { return std::max(store.getInt(vocab::pref::Level), 0); }

int levelIndex() { return levelIndex(preferences()); }

int levelCounter() { return std::max(preferences().getInt(vocab::pref::LevelProgress), 0); }

int nextLevelCounter() {
  const int counter = levelCounter();
  return counter < std::numeric_limits<int>::max() ? counter + 1 : counter;
}

std::string worldSceneName(int world) { return vocab::WorldScenePrefix + std::to_string(world + 1); }

void advanceProgress(int levelCount, const std::function<void()>& alongside) {
  PreferenceStore& store = preferences();
  store.transaction([&] {
    // With a levelCount of 10, level 8 becomes 9, while level 9 goes back to 0 and switches the
    // world. A levelCount of 0 or less also takes the second branch.
    if (levelIndex() < levelCount - 1) {
      store.setInt(vocab::pref::Level, levelIndex() + 1);
    } else {
      store.setInt(vocab::pref::Level, 0);
      const int world = worldIndex();
      store.setInt(vocab::pref::World, world <= 0 ? world + 1 : 0);
    }
    if (alongside) alongside();
  });
  store.checkpoint();
}

}  // namespace sw
