#pragma once
#include <SDL.h>

#include <cstdint>
#include <map>

#include "platform/core/math.h"

namespace sw {

// The connected game controllers (opened and closed as they are plugged in and out) and the
// left stick of whichever moved last. Needs SDL_INIT_GAMECONTROLLER for real devices; without
// it no controller opens and everything here stays quiet.
class Gamepads {
public:
  explicit Gamepads(float stickDeadZone = 0.15f) : deadZone_(stickDeadZone) {}
  ~Gamepads();
  Gamepads(const Gamepads&) = delete;
  Gamepads& operator=(const Gamepads&) = delete;

  // Returns true for controller events (added, removed, axis motion).
  bool handleEvent(const SDL_Event& event);
  // Raw SDL axis value (-32768..32767, y pointing down) of the left stick.
  void setLeftStickAxis(SDL_GameControllerAxis axis, std::int16_t value);

  // Up and right positive, unit circle, dead zone removed and rescaled; exactly 0 inside it.
  Vec2 leftStick() const;
  bool outsideDeadZone() const { return leftStick() != Vec2{0.0f}; }
  std::size_t connectedCount() const { return controllers_.size(); }

  // Strengths 0..1 for the low and high frequency motors; nothing happens with no gamepad.
  void rumble(float low, float high, std::uint32_t milliseconds);

private:
  void open(int deviceIndex);
  void close(SDL_JoystickID instance);

  float deadZone_;
  Vec2 raw_{0.0f};  // -1..1, SDL orientation
  std::map<SDL_JoystickID, SDL_GameController*> controllers_;
};

}  // namespace sw
