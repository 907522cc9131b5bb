#pragma once
#include <SDL.h>

#include <functional>
#include <optional>
#include <string>

#include "platform/input/axis_recording.h"
#include "platform/input/floating_joystick.h"
#include "platform/input/gamepads.h"
#include "platform/input/keyboard_axes.h"

namespace sw {

// The player's two movement axes, fed by the touch/mouse joystick, a gamepad's left stick and
// the keyboard. Each frame: the joystick if held, else the gamepad if outside its dead zone,
// else the keyboard. An autopilot replaces all three and a replay replaces everything; a
// recording saves whatever the frame used.
class MoveInput {
public:
  explicit MoveInput(const FloatingJoystick::Settings& joystick, float gamepadDeadZone = 0.15f);

  // Screen size in pixels; mouse events come in window points, which differ on high-DPI screens.
  void setScreenSize(Vec2 pixels, Vec2 windowPoints);
  void setScreenSize(Vec2 pixels) { setScreenSize(pixels, pixels); }

  // Returns true when the event was input this class consumed.
  bool handleEvent(const SDL_Event& event);

  // Throw std::runtime_error naming the file (and line) on failure.
  void startRecording(const std::string& path, const RecordingIdentity& identity) { recorder_.emplace(path, identity); }
  // Throws std::runtime_error when the file is unusable or was recorded on another run.
  void startReplay(const std::string& path, const RecordingIdentity& run);

  // A program that steers in place of the devices (the built-in player); a replay still wins.
  void setAutopilot(std::function<Vec2()> source) { autopilot_ = std::move(source); }

  // Once per frame: settles this frame's axes.
  Vec2 update();
  Vec2 axes() const { return axes_; }

  // The sources, for direct feeding (tests, tools) and for drawing the joystick.
  FloatingJoystick& joystick() { return joystick_; }
  const FloatingJoystick& joystick() const { return joystick_; }
  KeyboardAxes& keyboard() { return keyboard_; }
  Gamepads& gamepads() { return gamepads_; }

private:
  Vec2 fromWindowPoints(int x, int y) const;
  Vec2 fromTouch(float x, float y) const;

  FloatingJoystick joystick_;
  KeyboardAxes keyboard_;
  Gamepads gamepads_;
  Vec2 screenPixels_{1.0f};
  Vec2 pointsToPixels_{1.0f};
  std::optional<AxisRecorder> recorder_;
  std::optional<AxisReplay> replay_;
  std::function<Vec2()> autopilot_;
  Vec2 axes_{0.0f};
};

}  // namespace sw
