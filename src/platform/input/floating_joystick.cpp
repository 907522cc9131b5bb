/*
 * Turns the press, drag and release of one pointer into stick axes. A press sets the base, each
 * drag is measured from it, and a release or cancel zeroes the axes; other pointers are refused
 * until then.
 */
#include "platform/input/floating_joystick.h"

#include <stdexcept>
#include <string>

#include "platform/input/dead_zone.h"

namespace sw {

FloatingJoystick::FloatingJoystick(const Settings& settings) { setSettings(settings); }

void FloatingJoystick::setSettings(const Settings& settings) {
  // Negated so that NaN is refused too. settings_ is assigned after both checks, so a throw leaves
  // the old settings in force.
  if (!(settings.handleRange > 0.0f))
    throw std::invalid_argument("floating joystick: handle range " + std::to_string(settings.handleRange) +
                                " px must be positive");
  if (!(settings.deadZone >= 0.0f && settings.deadZone < 1.0f))
    throw std::invalid_argument("floating joystick: dead zone " + std::to_string(settings.deadZone) +
                                " must be in [0, 1)");
  settings_ = settings;
}

bool FloatingJoystick::press(PointerId pointer, Vec2 position) {
  if (owner_ || !settings_.pickUpArea.contains(position)) return false;
  owner_ = pointer;
  base_ = knob_ = position;
  axes_ = Vec2{0.0f};
  return true;
}

bool FloatingJoystick::drag(PointerId pointer, Vec2 position) {
  if (owner_ != pointer) return false;
  // With a range of 100, a drag 250 px to the right gives length 2.5; the knob stops 100 px out
  // and the x axis is 1.
  const Vec2 stick = (position - base_) / settings_.handleRange;
  const float length = glm::length(stick);
  const Vec2 onCircle = length > 1.0f ? stick / length : stick;
  knob_ = base_ + onCircle * settings_.handleRange;
  axes_ = applyRadialDeadZone(onCircle, settings_.deadZone);
  return true;
}

bool FloatingJoystick::release(PointerId pointer) {
  if (owner_ != pointer) return false;
  cancel();
  return true;
}

void FloatingJoystick::cancel() {
  owner_.reset();
  knob_ = base_;
  axes_ = Vec2{0.0f};
}

}  // namespace sw
