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
  if (preferences().getInt(vocab::pref::FirstLaunch) == 0) FirstLaunch();
  if (auto* analytics = engineService<GameAnalytics>()) analytics->initialise();
  if (auto* analytics = engineService<PublisherAnalytics>()) analytics->mainMenuLoaded();
  LoadScene();
}

void MainMenu::FirstLaunch() {
  preferences().setInt(vocab::pref::LevelProgress, 1);
  preferences().setInt(vocab::pref::FirstLaunch, 1);
}

void MainMenu::LoadScene() {
  if (Engine* engine = Engine::current()) engine->loadScene(vocab::WorldScenePrefix + std::to_string(worldIndex() + 1));
}

}  // namespace sw
