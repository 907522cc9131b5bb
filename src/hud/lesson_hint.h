#pragma once
#include "platform/core/component.h"

namespace sw {

class LevelContext;

// The first level of a world teaches the one thing the start overlay does not: once the player
// runs, the hint says how bricks are won, and it goes for good with the first stone cracked.
class LessonHint : public Component {
public:
  Ref<GameObject> Hint;  // shown while the lesson lasts

  static void reflect(Reflect<LessonHint>& r);

protected:
  void start() override;
  void update() override;

private:
  Ref<LevelContext> MG;  // the level's context: its characters by slot and its result panel
  bool lesson_ = false;  // the world's first level, its first stone not yet cracked
};

}  // namespace sw
