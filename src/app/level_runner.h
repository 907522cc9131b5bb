#pragma once
#include <cstdint>
#include <ostream>
#include <vector>

#include "flow/main_game.h"
#include "platform/core/engine.h"

namespace sw::app {

// Watches the levels that the built-in player plays headless and writes one JSON line per
// level when its outcome shows (the win or lose panel), or after the game-time limit; then it
// presses the panel's button as a player would: Next level after a win, Try again after a loss,
// Skip level after the same level's kLossesBeforeSkip-th loss in a row. The line's "race" gives
// every slot's bricks, its arrival at the result point and a competitor's falls, drunk states and
// trips.
class LevelRunner {
public:
  static constexpr int kLossesBeforeSkip = 3;

  LevelRunner(Engine& engine, int levels, double maxGameSeconds, std::ostream& out);
  // After every frame; false once the asked number of levels has been reported.
  bool afterFrame();

private:
  void beginLevel();
  void report(const char* outcome);
  // Clicks the active panel button bound to the operation, through the canvas.
  void press(const char* method);

  Engine& engine_;
  int levelsLeft_;
  double maxGameSeconds_;
  std::ostream& out_;
  const Scene* scene_ = nullptr;
  Ref<MainGame> game_;
  double startGameTime_ = 0;
  std::uint64_t startWall_ = 0;
  int world_ = 0;
  int level_ = 0;
  int counter_ = 0;
  bool reported_ = false;
  int losses_ = 0;  // in a row, of the level being played
};

}  // namespace sw::app
