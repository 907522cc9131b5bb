/*
 * Ties a canvas element to the joystick inside the MoveInput service. Enabling and each update
 * work out the settings in screen pixels and hand them over when they changed; disabling cancels
 * the stick and moves its pick-up area off screen. Drawing and the axis getters read the service,
 * so no stick position is kept here.
 */
#include "platform/input/joystick.h"

#include <stdexcept>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/input/move_input.h"
#include "platform/ui/canvas_system.h"
#include "platform/ui/ui_rect.h"

namespace sw {

void Joystick::reflect(Reflect<Joystick>& r) {
  r.field("HandleRange", &Joystick::HandleRange)
      .field("DeadZone", &Joystick::DeadZone)
      .field("BaseColor", &Joystick::BaseColor)
      .field("KnobColor", &Joystick::KnobColor);
}

namespace {

// Pick-up areas count their edges as inside, so "nowhere" is a point far off screen.
const ScreenRect kNowhere{Vec2{-1.0e9f}, Vec2{0.0f}};

bool sameSettings(const FloatingJoystick::Settings& a, const FloatingJoystick::Settings& b) {
  return a.pickUpArea == b.pickUpArea && a.handleRange == b.handleRange && a.deadZone == b.deadZone;
}

}  // namespace

MoveInput* Joystick::input() {
  Engine* engine = Engine::current();
  return engine ? engine->service<MoveInput>() : nullptr;
}

float Joystick::horizontal() const {
  const MoveInput* in = input();
  return in ? in->axes().x : 0.0f;
}

float Joystick::vertical() const {
  const MoveInput* in = input();
  return in ? in->axes().y : 0.0f;
}

void Joystick::onEnable() {
  CanvasElement::onEnable();
  pushSettings();
}

void Joystick::update() { pushSettings(); }

void Joystick::onDisable() {
  CanvasElement::onDisable();
  // Forgetting the last push makes the next onEnable hand its settings over even if they are
  // equal, which is needed to undo the area set below.
  pushed_.reset();
  MoveInput* in = input();
  if (!in) return;
  in->joystick().cancel();
  // Starting from the service's own settings keeps a range and dead zone that already passed its
  // checks, so setSettings does not throw here.
  FloatingJoystick::Settings settings = in->joystick().settings();
  settings.pickUpArea = kNowhere;
  in->joystick().setSettings(settings);
}

void Joystick::pushSettings() {
  MoveInput* in = input();
  if (!in) return;
  const CanvasSystem& canvas = scene().system<CanvasSystem>();
  FloatingJoystick::Settings settings;
  settings.pickUpArea = canvasRectOf(&gameObject(), canvas);
  settings.handleRange = HandleRange * canvas.pixelScale();
  settings.deadZone = DeadZone;
  if (pushed_ && sameSettings(*pushed_, settings)) return;
  // Stored before the attempt, not after: rejected settings would otherwise look new again next
  // frame.
  pushed_ = settings;
  try {
    in->joystick().setSettings(settings);
  } catch (const std::invalid_argument& e) {
    log::error("joystick " + gameObject().path() + ": " + e.what());
  }
}

void Joystick::addToCanvas(CanvasDrawList& list, const CanvasSystem&) const {
  const MoveInput* in = input();
  if (!in || !in->joystick().visible()) return;
  const FloatingJoystick& stick = in->joystick();
  const float range = stick.settings().handleRange;
  CanvasRect base;
  base.centre = stick.basePosition();
  // The base spans twice the range, so at full travel the knob's centre lies on its rim: range 100
  // gives a base 200 wide and a knob 100 wide.
  base.size = Vec2{2.0f * range};
  base.color = BaseColor;
  base.cornerRadius = range;
  list.addRect(base);
  CanvasRect knob = base;
  knob.centre = stick.knobPosition();
  knob.size = Vec2{range};
  knob.color = KnobColor;
  knob.cornerRadius = 0.5f * range;
  list.addRect(knob);
}

}  // namespace sw
