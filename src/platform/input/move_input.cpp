/*
 * Collects SDL events from touch, mouse, keyboard and gamepads and settles them into one pair of
 * axes per frame. handleEvent only changes the state of the source concerned; update then picks a
 * value, records it and stores it in axes_, so readers see the same axes until the next update.
 * setScreenSize has to run before pointer positions mean real pixels, since the screen size and
 * scale start at 1.
 */
#include "platform/input/move_input.h"

#include <stdexcept>

namespace sw {

MoveInput::MoveInput(const FloatingJoystick::Settings& joystick, float gamepadDeadZone)
    : joystick_(joystick), gamepads_(gamepadDeadZone) {}

void MoveInput::setScreenSize(Vec2 pixels, Vec2 windowPoints) {
  if (!(pixels.x > 0.0f && pixels.y > 0.0f && windowPoints.x > 0.0f && windowPoints.y > 0.0f))
    throw std::invalid_argument("move input: screen and window sizes must be positive");
  screenPixels_ = pixels;
  // A screen 2880 pixels wide in a window of 1440 points gives a factor of 2 for mouse x.
  pointsToPixels_ = pixels / windowPoints;
}

Vec2 MoveInput::fromWindowPoints(int x, int y) const {
  // SDL counts from the top-left; the UI counts from the bottom-left.
  return {static_cast<float>(x) * pointsToPixels_.x, screenPixels_.y - static_cast<float>(y) * pointsToPixels_.y};
}

// SDL gives touch positions as fractions of the window with 0 at the top, so y = 0.25 on 1000
// pixels becomes 750.
Vec2 MoveInput::fromTouch(float x, float y) const { return {x * screenPixels_.x, (1.0f - y) * screenPixels_.y}; }

bool MoveInput::handleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_FINGERDOWN:
      return joystick_.press(PointerId::touch(event.tfinger.fingerId), fromTouch(event.tfinger.x, event.tfinger.y));
    case SDL_FINGERMOTION:
      return joystick_.drag(PointerId::touch(event.tfinger.fingerId), fromTouch(event.tfinger.x, event.tfinger.y));
    case SDL_FINGERUP: return joystick_.release(PointerId::touch(event.tfinger.fingerId));
    // SDL mirrors every touch as a mouse event from SDL_TOUCH_MOUSEID; the finger events above
    // already carry it, so the copies are dropped.
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return false;
      return joystick_.press(PointerId::mouse(), fromWindowPoints(event.button.x, event.button.y));
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID) return false;
      return joystick_.drag(PointerId::mouse(), fromWindowPoints(event.motion.x, event.motion.y));
    case SDL_MOUSEBUTTONUP:
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return false;
      return joystick_.release(PointerId::mouse());
    case SDL_KEYDOWN:
    case SDL_KEYUP: return keyboard_.setKey(event.key.keysym.scancode, event.type == SDL_KEYDOWN);
    case SDL_WINDOWEVENT:
      // Releases happening while unfocused never arrive; drop held input instead of sticking.
      if (event.window.event != SDL_WINDOWEVENT_FOCUS_LOST) return false;
      joystick_.cancel();
      keyboard_.releaseAll();
      return true;
    default: return gamepads_.handleEvent(event);
  }
}

Vec2 MoveInput::update() {
  Vec2 frame = joystick_.held()              ? joystick_.axes()
               : gamepads_.outsideDeadZone() ? gamepads_.leftStick()
                                             : keyboard_.axes();
  // From here each later source overwrites the earlier one. The autopilot is called even while a
  // replay runs, and a replay that has run out yields 0 rather than handing control back.
  if (autopilot_) frame = autopilot_();
  if (replay_) frame = replay_->next();
  if (recorder_) recorder_->write(frame);
  axes_ = frame;
  return axes_;
}

void MoveInput::startReplay(const std::string& path, const RecordingIdentity& run) {
  // Loaded into a local first, so a file that cannot be read or belongs to another run leaves the
  // current replay in place.
  AxisReplay replay = AxisReplay::load(path);
  if (replay.identity() && *replay.identity() != run)
    throw std::runtime_error("replay file '" + path + "' was recorded on " + describe(*replay.identity()) +
                             "; this run is " + describe(run));
  replay_ = std::move(replay);
}

}  // namespace sw
