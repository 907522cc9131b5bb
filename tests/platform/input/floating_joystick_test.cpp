/*
 * Drives a FloatingJoystick directly with presses, drags and releases in pixels, without an engine
 * or a frame loop. A press inside the pick-up area sets the base and ties the stick to that
 * pointer; drags then move the knob and the axes until the same pointer lets go. The tests use the
 * left half of the screen and check the limits of travel, dead zone and ownership.
 */
#include "platform/input/floating_joystick.h"

#include <gtest/gtest.h>

namespace sw {
namespace {

// Left half of a 1000 x 500 screen picks the stick up; range 100 px, dead zone 0.1.
FloatingJoystick::Settings leftHalf() { return {{{0.0f, 0.0f}, {500.0f, 500.0f}}, 100.0f, 0.1f}; }

const PointerId kFinger = PointerId::touch(7);
const Vec2 kBase{200.0f, 150.0f};

TEST(FloatingJoystick, BaseAppearsWherePressedAndKnobFollowsWithinRange) {
  FloatingJoystick stick(leftHalf());
  EXPECT_FALSE(stick.visible());
  ASSERT_TRUE(stick.press(kFinger, kBase));
  EXPECT_TRUE(stick.visible());
  EXPECT_EQ(stick.basePosition(), kBase);
  EXPECT_EQ(stick.axes(), Vec2(0.0f));

  stick.drag(kFinger, kBase + Vec2{0.0f, 50.0f});
  EXPECT_EQ(stick.knobPosition(), kBase + Vec2(0.0f, 50.0f));

  // The offset is 500 px long, so the direction is (-0.6, 0.8). The axes are cut to length 1 and
  // the knob to 100 px from the base.
  stick.drag(kFinger, kBase + Vec2{-300.0f, 400.0f});  // five ranges away
  EXPECT_FLOAT_EQ(glm::length(stick.axes()), 1.0f);
  EXPECT_FLOAT_EQ(stick.axes().x, -0.6f);
  EXPECT_FLOAT_EQ(stick.axes().y, 0.8f);
  EXPECT_FLOAT_EQ(glm::distance(stick.knobPosition(), kBase), 100.0f);
  EXPECT_EQ(stick.basePosition(), kBase);  // the base stays; it does not chase the finger
}

TEST(FloatingJoystick, DeadZoneIsExactlyZeroAndTravelBeyondItIsRescaled) {
  struct Case {
    Vec2 offset;
    Vec2 expected;
  };
  // The dead zone applies to the length of the offset, not to each axis: (3, -4) is 5 px long. For
  // -11 px the result is (0.11 - 0.1) / 0.9, which is 1/90.
  const Case cases[] = {
      {{3.0f, -4.0f}, {0.0f, 0.0f}},            // 0.05 of the range
      {{10.0f, 0.0f}, {0.0f, 0.0f}},            // on the dead zone edge
      {{0.0f, 55.0f}, {0.0f, 0.5f}},            // mid travel: (0.55 - 0.1) / 0.9
      {{-11.0f, 0.0f}, {-1.0f / 90.0f, 0.0f}},  // just past the edge starts near 0
      {{100.0f, 0.0f}, {1.0f, 0.0f}},           // full travel still reaches 1
  };
  FloatingJoystick stick(leftHalf());
  stick.press(kFinger, kBase);
  for (const Case& c : cases) {
    // Each drag is measured from the base and not from the previous position, so the cases don't
    // affect each other.
    stick.drag(kFinger, kBase + c.offset);
    EXPECT_NEAR(stick.axes().x, c.expected.x, 1e-6f) << c.offset.x << ", " << c.offset.y;
    EXPECT_NEAR(stick.axes().y, c.expected.y, 1e-6f) << c.offset.x << ", " << c.offset.y;
    // The tolerance above would let a tiny drift through; inside the dead zone the axes must be
    // exactly zero.
    if (c.expected == Vec2(0.0f)) {
      EXPECT_EQ(stick.axes(), Vec2(0.0f));
    }
  }
}

TEST(FloatingJoystick, ReleaseGivesExactlyZeroAndHides) {
  FloatingJoystick stick(leftHalf());
  stick.press(kFinger, kBase);
  stick.drag(kFinger, kBase + Vec2{70.0f, 70.0f});
  // Makes sure that the stick was deflected, or the zero after the release would prove nothing.
  ASSERT_NE(stick.axes(), Vec2(0.0f));
  EXPECT_TRUE(stick.release(kFinger));
  EXPECT_EQ(stick.axes(), Vec2(0.0f));
  EXPECT_FALSE(stick.visible());
  EXPECT_FALSE(stick.drag(kFinger, kBase + Vec2{90.0f, 0.0f}));  // moves after release do nothing
  EXPECT_EQ(stick.axes(), Vec2(0.0f));
}

TEST(FloatingJoystick, PressOutsideThePickUpAreaIsIgnored) {
  FloatingJoystick stick(leftHalf());
  EXPECT_FALSE(stick.press(kFinger, {800.0f, 150.0f}));  // on the buttons at the right
  EXPECT_FALSE(stick.visible());
  // The refused press did not take hold of the stick, so the same finger can't move it later
  // either.
  EXPECT_FALSE(stick.drag(kFinger, {700.0f, 150.0f}));
  EXPECT_EQ(stick.axes(), Vec2(0.0f));
}

TEST(FloatingJoystick, OneFingerOwnsTheStick) {
  FloatingJoystick stick(leftHalf());
  const PointerId other = PointerId::touch(8);
  stick.press(kFinger, kBase);
  // This point lies inside the pick-up area, so it is refused only because another finger holds
  // the stick.
  EXPECT_FALSE(stick.press(other, {400.0f, 400.0f}));
  EXPECT_FALSE(stick.drag(other, {0.0f, 0.0f}));
  EXPECT_FALSE(stick.release(other));
  // The mouse is a pointer of its own and can't take over from a touch.
  EXPECT_FALSE(stick.drag(PointerId::mouse(), {0.0f, 0.0f}));
  EXPECT_TRUE(stick.visible());
  EXPECT_EQ(stick.basePosition(), kBase);
  EXPECT_EQ(stick.axes(), Vec2(0.0f));
}

TEST(FloatingJoystick, BadSettingsAreRejected) {
  FloatingJoystick::Settings settings = leftHalf();
  // A range of 0 would leave no travel to divide the offset by.
  settings.handleRange = 0.0f;
  EXPECT_THROW(FloatingJoystick{settings}, std::invalid_argument);
  settings = leftHalf();
  // Rescaling divides by 1 minus the dead zone, as in (0.55 - 0.1) / 0.9, so a dead zone of 1
  // would divide by zero. The settings are taken afresh so that this is the only bad value.
  settings.deadZone = 1.0f;
  EXPECT_THROW(FloatingJoystick{settings}, std::invalid_argument);
}

}  // namespace
}  // namespace sw
