#pragma once
#include <cstdint>
#include <functional>

namespace sw {

class Gamepads;

// The haptics service. `fallBackToVibrate` asks a device without haptic support to play a plain
// vibration instead of the effect; false leaves such a device still.
class Haptics {
public:
  virtual ~Haptics() = default;
  virtual void initialise() = 0;
  virtual void lightImpact(bool fallBackToVibrate) = 0;
  virtual void mediumImpact(bool fallBackToVibrate) = 0;
  virtual void heavyImpact(bool fallBackToVibrate) = 0;
  virtual void vibrate() = 0;
  virtual void failure(bool fallBackToVibrate) = 0;
};

// One burst of a gamepad's two motors (strengths 0..1).
struct Rumble {
  float low = 0;
  float high = 0;
  std::uint32_t milliseconds = 0;
};

// Haptics on a desktop: each effect is a rumble of the connected gamepad. Gamepad motors always
// play the effect itself, so the fallback flag never changes anything here. Nothing plays before
// initialise() or while vibration is turned off.
class GamepadHaptics : public Haptics {
public:
  using Motor = std::function<void(const Rumble&)>;

  // Rumbles whichever gamepad is connected; without one nothing happens.
  explicit GamepadHaptics(Gamepads& gamepads, bool vibrationEnabled = true);
  // Plays the rumbles on the given motor (tests, other outputs).
  explicit GamepadHaptics(Motor motor, bool vibrationEnabled = true);

  void setVibrationEnabled(bool enabled) { vibrationEnabled_ = enabled; }
  bool vibrationEnabled() const { return vibrationEnabled_; }
  bool initialised() const { return initialised_; }

  void initialise() override;
  void lightImpact(bool fallBackToVibrate) override;
  void mediumImpact(bool fallBackToVibrate) override;
  void heavyImpact(bool fallBackToVibrate) override;
  void vibrate() override;
  void failure(bool fallBackToVibrate) override;

  static constexpr Rumble kLight{0.0f, 0.35f, 40};
  static constexpr Rumble kMedium{0.3f, 0.6f, 60};
  static constexpr Rumble kHeavy{0.8f, 1.0f, 90};
  static constexpr Rumble kVibrate{0.6f, 0.6f, 400};
  static constexpr Rumble kFailure{1.0f, 0.4f, 250};

private:
  void play(const Rumble& rumble);

  Motor motor_;
  bool vibrationEnabled_;
  bool initialised_ = false;
};

}  // namespace sw
