/*
 * Drives the gamepad haptics with a motor that records each rumble, to check that effects need
 * initialise first, grow in strength and length, and stay silent while the vibration setting is
 * off.
 */
#include "platform/services/haptics.h"

#include <gtest/gtest.h>

#include <vector>

namespace sw {
namespace {

// The motor lambda holds this, so a Played must stay in place and outlive the haptics that uses
// it; declaring it first in each test gives that order.
struct Played {
  std::vector<Rumble> rumbles;
  GamepadHaptics::Motor motor() {
    return [this](const Rumble& r) { rumbles.push_back(r); };
  }
};

TEST(GamepadHaptics, NothingRumblesBeforeInitialise) {
  Played played;
  GamepadHaptics haptics(played.motor());
  haptics.lightImpact(false);
  haptics.vibrate();
  EXPECT_TRUE(played.rumbles.empty());
  haptics.initialise();
  haptics.lightImpact(false);
  EXPECT_EQ(played.rumbles.size(), 1u);
}

TEST(GamepadHaptics, EachEffectHasItsOwnRumble) {
  Played played;
  GamepadHaptics haptics(played.motor());
  haptics.initialise();
  haptics.lightImpact(false);
  haptics.mediumImpact(false);
  haptics.heavyImpact(false);
  haptics.vibrate();
  haptics.failure(false);
  // Fatal on a mismatch, because the lines below index the vector up to 4.
  ASSERT_EQ(played.rumbles.size(), 5u);
  const Rumble& light = played.rumbles[0];
  const Rumble& medium = played.rumbles[1];
  const Rumble& heavy = played.rumbles[2];
  // Impacts grow in strength and length.
  EXPECT_LT(light.high, medium.high);
  EXPECT_LT(medium.high, heavy.high);
  EXPECT_LT(light.milliseconds, medium.milliseconds);
  EXPECT_LT(medium.milliseconds, heavy.milliseconds);
  // A plain vibration is longer than any impact.
  EXPECT_GT(played.rumbles[3].milliseconds, heavy.milliseconds);
  EXPECT_GT(played.rumbles[4].low, 0.0f);
}

TEST(GamepadHaptics, VibrationSettingOffSilencesEverything) {
  Played played;
  GamepadHaptics haptics(played.motor(), false);
  haptics.initialise();
  haptics.heavyImpact(true);
  haptics.vibrate();
  EXPECT_TRUE(played.rumbles.empty());
  // Switching the setting takes effect without a second initialise.
  haptics.setVibrationEnabled(true);
  haptics.vibrate();
  EXPECT_EQ(played.rumbles.size(), 1u);
  haptics.setVibrationEnabled(false);
  haptics.vibrate();
  EXPECT_EQ(played.rumbles.size(), 1u);
}

}  // namespace
}  // namespace sw
