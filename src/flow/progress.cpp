#include "flow/progress.h"

#include "flow/vocabulary.h"
#include "platform/core/engine.h"

namespace sw {

PreferenceStore& preferences() {
  if (Engine* engine = Engine::current())
    if (auto* store = engine->service<PreferenceStore>()) return *store;
  // Only tools and tests without a store reach this; it keeps nothing on disk.
  static PreferenceStore memory(":memory:");
  return memory;
}

int worldIndex() { return preferences().getInt(vocab::pref::World); }
int levelIndex() { return preferences().getInt(vocab::pref::Level); }

void advanceProgress(int levelCount) {
  PreferenceStore& store = preferences();
  if (levelIndex() < levelCount - 1) {
    store.setInt(vocab::pref::Level, levelIndex() + 1);
    return;
  }
  store.setInt(vocab::pref::Level, 0);
  int world = worldIndex();
  store.setInt(vocab::pref::World, world <= 0 ? world + 1 : 0);
}

}  // namespace sw
