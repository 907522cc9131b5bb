#pragma once
#include <SDL_scancode.h>

#include <bitset>

#include "platform/core/math.h"

namespace sw {

// WASD and the arrow keys as a stick: opposite keys cancel, diagonals lie on the unit circle.
class KeyboardAxes {
public:
  // Returns false for keys that do not steer.
  bool setKey(SDL_Scancode key, bool down);
  void releaseAll() { held_.reset(); }
  Vec2 axes() const;

private:
  std::bitset<SDL_NUM_SCANCODES> held_;
};

}  // namespace sw
