/*
 * Remembers which steering keys are down and turns them into a direction when asked; setKey
 * reports other keys as not taken and stores nothing for them.
 */
#include "platform/input/keyboard_axes.h"

namespace sw {

namespace {

bool steers(SDL_Scancode key) {
  switch (key) {
    case SDL_SCANCODE_W:
    case SDL_SCANCODE_A:
    case SDL_SCANCODE_S:
    case SDL_SCANCODE_D:
    case SDL_SCANCODE_UP:
    case SDL_SCANCODE_LEFT:
    case SDL_SCANCODE_DOWN:
    case SDL_SCANCODE_RIGHT: return true;
    default: return false;
  }
}

}  // namespace

bool KeyboardAxes::setKey(SDL_Scancode key, bool down) {
  if (!steers(key)) return false;
  held_.set(key, down);
  return true;
}

Vec2 KeyboardAxes::axes() const {
  // Two keys for one direction count once, so D with Right is still 1. W with D gives (1, 1),
  // scaled below to about (0.71, 0.71).
  const auto pressed = [this](SDL_Scancode a, SDL_Scancode b) { return held_[a] || held_[b] ? 1.0f : 0.0f; };
  const Vec2 direction{pressed(SDL_SCANCODE_D, SDL_SCANCODE_RIGHT) - pressed(SDL_SCANCODE_A, SDL_SCANCODE_LEFT),
                       pressed(SDL_SCANCODE_W, SDL_SCANCODE_UP) - pressed(SDL_SCANCODE_S, SDL_SCANCODE_DOWN)};
  const float length = glm::length(direction);
  return length > 1.0f ? direction / length : direction;
}

}  // namespace sw
