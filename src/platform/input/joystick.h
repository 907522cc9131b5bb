#pragma once
#include <optional>

#include "platform/input/floating_joystick.h"
#include "platform/ui/canvas_element.h"

namespace sw {

class MoveInput;

// The on-screen stick of the engine-wide MoveInput service. Each frame it hands the service's
// joystick its settings: the pick-up area is this object's UiRect (so buttons outside it stay
// free), the handle range in canvas units and the dead zone. While it is disabled or inactive the
// stick picks nothing up. Without a MoveInput service the axes are 0 and nothing is drawn.
class Joystick : public CanvasElement {
public:
  float HandleRange = 100.0f;  // canvas units from base to knob at full travel
  float DeadZone = 0.1f;       // fraction of the handle range, 0..1
  sw::Color BaseColor{1.0f, 1.0f, 1.0f, 0.25f};
  sw::Color KnobColor{1.0f, 1.0f, 1.0f, 0.6f};

  static void reflect(Reflect<Joystick>& r);

  // This frame's movement axes (stick, gamepad or keyboard, as MoveInput settles them), in [-1, 1].
  float horizontal() const;
  float vertical() const;

  // Base circle and knob while the stick is held.
  void addToCanvas(CanvasDrawList& list, const CanvasSystem& canvas) const override;

protected:
  void onEnable() override;
  void onDisable() override;
  void update() override;

private:
  static MoveInput* input();
  void pushSettings();

  std::optional<FloatingJoystick::Settings> pushed_;  // last settings handed over, to log bad ones once
};

}  // namespace sw
