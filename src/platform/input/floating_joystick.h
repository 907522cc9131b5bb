#pragma once
#include <optional>

#include "platform/core/math.h"
#include "platform/ui/pointer.h"
#include "platform/ui/screen_rect.h"

namespace sw {

// An on-screen stick that appears where a press lands inside its pick-up area. Positions are
// screen pixels, origin bottom-left. One pointer owns the stick from press to release.
class FloatingJoystick {
public:
  struct Settings {
    ScreenRect pickUpArea;       // presses outside (on buttons, say) are left alone
    float handleRange = 100.0f;  // pixels from base to knob at full travel
    float deadZone = 0.1f;       // fraction of the handle range
  };

  explicit FloatingJoystick(const Settings& settings);

  // Each returns true when the joystick took the event.
  bool press(PointerId pointer, Vec2 position);
  bool drag(PointerId pointer, Vec2 position);
  bool release(PointerId pointer);
  void cancel();  // e.g. the window lost focus

  bool held() const { return owner_.has_value(); }
  bool visible() const { return held(); }
  // Both axes in [-1, 1], inside the unit circle, exactly 0 when released or in the dead zone.
  Vec2 axes() const { return axes_; }
  Vec2 basePosition() const { return base_; }
  Vec2 knobPosition() const { return knob_; }

  const Settings& settings() const { return settings_; }
  void setSettings(const Settings& settings);

private:
  Settings settings_;
  std::optional<PointerId> owner_;
  Vec2 base_{0.0f};
  Vec2 knob_{0.0f};
  Vec2 axes_{0.0f};
};

}  // namespace sw
