#include "flow/main_menu.h"

#include "game_base/engine_service.h"
#include "game_base/progress.h"
#include "game_base/vocabulary.h"
#include "platform/core/reflect.h"
#include "platform/services/analytics.h"

namespace sw {

void MainMenu::reflect(Reflect<MainMenu>& r) {
  r.method("FirstLaunch", &MainMenu::FirstLaunch).method("LoadScene", &MainMenu::LoadScene);
}

void MainMenu::onCreate() {
  if (preferences().getInt(vocab::pref::FirstLaunch) != 1) FirstLaunch();
  if (auto* analytics = engineService<GameAnalytics>()) analytics->initialise();
  if (auto* analytics = engineService<PublisherAnalytics>()) analytics->mainMenuLoaded();
  LoadScene();
}

// One transaction that sets only what is missing: a damaged flag, or a second copy of the game
// starting at the same moment, must not take the level counter back to 1.
void MainMenu::FirstLaunch() {
  PreferenceStore& store = preferences();
  store.transaction([&] {
    if (!store.hasKey(vocab::pref::LevelProgress)) store.setInt(vocab::pref::LevelProgress, 1);
    store.setInt(vocab::pref::FirstLaunch, 1);
  });
}

void MainMenu::LoadScene() {
  // World index 0 loads "World1"; without a running engine nothing is loaded.
  if (Engine* engine = Engine::current()) engine->loadScene(vocab::WorldScenePrefix + std::to_string(worldIndex() + 1));
}

}  // namespace sw
