#pragma once
#include <vector>

#include "platform/core/ref.h"

namespace sw {

class GameObject;

// What a level's race came to, published by the site as its end unfolds: who laid how many bricks
// once construction ends, the ranking once every character stands on its result point, the
// outcome once the results are given.
struct LevelResult {
  enum class Outcome { Racing, Won, Lost };
  struct Laid {
    Ref<GameObject> character;
    int bricks = 0;
  };

  bool constructionEnded = false;
  std::vector<Laid> laid;                // one per roster slot, in roster order
  std::vector<Ref<GameObject>> ranking;  // the characters by place, first place first; empty before
  Outcome outcome = Outcome::Racing;

  // The bricks the character laid; 0 for one that is not in the roster.
  int bricksLaidBy(const GameObject* character) const {
    if (!character) return 0;
    for (const Laid& entry : laid)
      if (entry.character == character) return entry.bricks;
    return 0;
  }
};

}  // namespace sw
