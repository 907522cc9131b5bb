#pragma once
#include "platform/core/engine.h"
#include "flow/main_game.h"

#include <cstdint>
#include <ostream>

namespace sw::app {

// Watches the levels that the built-in player plays headless and writes one JSON line per
// level when it ends (or after the game-time limit), then moves on to the next level. The line's
// "race" gives every slot's bricks, its arrival at the result point and a competitor's falls,
// drunk states and trips.
class LevelRunner {
public:
  LevelRunner(Engine& engine, int levels, double maxGameSeconds, std::ostream& out);
  // After every frame; false once the asked number of levels has been reported.
  bool afterFrame();

private:
  void beginLevel();
  void report(const char* outcome);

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
};

}  // namespace sw::app
