#include <emscripten.h>

#include <cmath>
#include <memory>

#include "app/app.h"
#include "app/browser_page.h"
#include "flow/main_game.h"
#include "game_base/vocabulary.h"
#include "platform/core/engine.h"

EM_JS(void, sw_page_game_ended, (int code), {
  if (Module.onGameEnd) Module.onGameEnd(code);
});

EM_JS(void, sw_page_first_frame, (), {
  if (Module.onFirstFrame) Module.onFirstFrame();
});

EM_JS(int, sw_page_safe_area_inset, (int side), { return Module.safeAreaInset ? Module.safeAreaInset(side) : 0; });

namespace sw::app {
namespace {

bool g_firstFrameShown = false;
App* g_app = nullptr;  // the running game, for the page's questions

// The page owns the loop: one game frame per animation frame, none while the tab is hidden.
void browserFrame(void* data) {
  auto* app = static_cast<App*>(data);
  const bool more = app->step();
  if (!g_firstFrameShown) {
    g_firstFrameShown = true;
    sw_page_first_frame();
  }
  if (more) return;
  emscripten_cancel_main_loop();
  const int code = app->finish();
  g_app = nullptr;
  delete app;
  sw_page_game_ended(code);
}

}  // namespace

// Where the player's character stands (axis 0, 1, 2: x, y, z), NaN without a level: the page's
// window on the game, which the browser test reads to see that touches move the character.
extern "C" EMSCRIPTEN_KEEPALIVE double sw_player_coordinate(int axis) {
  Scene* scene = g_app ? g_app->engine().scene() : nullptr;
  GameObject* controller = scene ? scene->findWithTag(vocab::tag::MainGame) : nullptr;
  MainGame* game = controller ? controller->getComponent<MainGame>() : nullptr;
  GameObject* player = game ? game->DefaultCharacter.get() : nullptr;
  if (!player || axis < 0 || axis > 2) return std::nan("");
  return player->transform().position()[axis];
}

int run(const Options& options) {
  // Frames outlive this call (the loop returns to the browser), so the game lives on the heap.
  auto app = std::make_unique<App>(options);
  if (int code = app->start()) {
    sw_page_game_ended(code);
    return code;
  }
  g_app = app.get();
  emscripten_set_main_loop_arg(browserFrame, app.release(), 0, false);
  return 0;
}

}  // namespace sw::app
