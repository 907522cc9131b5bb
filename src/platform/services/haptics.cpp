/*
 * Sends each effect through play(), which passes a fixed Rumble to motor_ once the service is
 * initialised and vibration is on.
 */
#include "platform/services/haptics.h"

#include "platform/core/log.h"
#include "platform/input/gamepads.h"

namespace sw {

GamepadHaptics::GamepadHaptics(Gamepads& gamepads, bool vibrationEnabled)
    : GamepadHaptics(
          [&gamepads](const Rumble& r) {
            // Checked at each effect, so a gamepad connected later works too. The lambda holds a
            // reference: gamepads must outlive this object.
            if (gamepads.connectedCount() > 0) gamepads.rumble(r.low, r.high, r.milliseconds);
          },
          vibrationEnabled) {}

GamepadHaptics::GamepadHaptics(Motor motor, bool vibrationEnabled)
    : motor_(std::move(motor)), vibrationEnabled_(vibrationEnabled) {}

void GamepadHaptics::initialise() {
  if (initialised_) return;
  initialised_ = true;
  log::debug("haptics: initialised");
}

void GamepadHaptics::lightImpact(bool) { play(kLight); }
void GamepadHaptics::mediumImpact(bool) { play(kMedium); }
void GamepadHaptics::heavyImpact(bool) { play(kHeavy); }
void GamepadHaptics::vibrate() { play(kVibrate); }
void GamepadHaptics::failure(bool) { play(kFailure); }

void GamepadHaptics::play(const Rumble& rumble) {
  // Calling an empty std::function would throw, hence the test of motor_.
  if (initialised_ && vibrationEnabled_ && motor_) motor_(rumble);
}

}  // namespace sw
