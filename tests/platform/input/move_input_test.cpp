/*
 * Feeds hand-built SDL events, and direct calls on the joystick and gamepads, into a MoveInput and
 * checks the movement vector that update() returns. The fixture's helpers take pixel positions
 * counted from the bottom left and turn them into the top-left coordinates SDL reports, so the
 * tests can think in screen pixels with y up. Sources are ranked, so a test that compares them has
 * to bring one to rest before it reads the next. The last test uses Gamepads by itself, with no
 * controller connected.
 */
#include "platform/input/move_input.h"

#include <gtest/gtest.h>

#include <vector>

namespace sw {
namespace {

// Width and height differ, so mixing up the two axes would shift the positions the tests expect.
const Vec2 kScreen{1000.0f, 500.0f};
// The stick area covers the left 500 of 1000 pixels. A drag of 100 pixels is full deflection and
// the first tenth of it is dead zone, so 55 pixels give (0.55 - 0.1) / 0.9 = 0.5.
FloatingJoystick::Settings leftHalf() { return {{{0.0f, 0.0f}, {500.0f, 500.0f}}, 100.0f, 0.1f}; }

class MoveInputTest : public ::testing::Test {
protected:
  MoveInputTest() : input(leftHalf()) { input.setScreenSize(kScreen); }

  // Touch events carry positions normalised to the window, origin top-left.
  void finger(Uint32 type, SDL_FingerID id, Vec2 pixels) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.fingerId = id;
    event.tfinger.x = pixels.x / kScreen.x;
    // Flipped because pixels.y counts up: y = 100 of 500 becomes 0.8 from the top.
    event.tfinger.y = 1.0f - pixels.y / kScreen.y;
    input.handleEvent(event);
  }
  void mouseButton(Uint32 type, Uint32 which, Vec2 pixels) {
    SDL_Event event{};
    event.type = type;
    event.button.which = which;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.x = static_cast<Sint32>(pixels.x);
    // Mouse events carry whole window pixels instead of fractions, so only the flip is needed: y =
    // 100 becomes 400.
    event.button.y = static_cast<Sint32>(kScreen.y - pixels.y);
    input.handleEvent(event);
  }
  void mouseMotion(Uint32 which, Vec2 pixels) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.which = which;
    event.motion.x = static_cast<Sint32>(pixels.x);
    event.motion.y = static_cast<Sint32>(kScreen.y - pixels.y);
    input.handleEvent(event);
  }
  void key(SDL_Scancode scancode, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    // Only the scancode is filled in, so bindings have to be matched by physical key and not by
    // layout symbol.
    event.key.keysym.scancode = scancode;
    input.handleEvent(event);
  }

  MoveInput input;
};

TEST_F(MoveInputTest, TouchEventsDriveTheStickInScreenPixels) {
  finger(SDL_FINGERDOWN, 3, {200.0f, 100.0f});
  EXPECT_NEAR(input.joystick().basePosition().x, 200.0f, 1e-3f);
  EXPECT_NEAR(input.joystick().basePosition().y, 100.0f, 1e-3f);
  finger(SDL_FINGERMOTION, 3, {200.0f, 300.0f});  // straight up, past the range
  // The 200 pixel drag is twice the range and has to be clamped to length 1.
  EXPECT_NEAR(input.update().y, 1.0f, 1e-5f);
  finger(SDL_FINGERUP, 3, {200.0f, 300.0f});
  EXPECT_EQ(input.update(), Vec2(0.0f));
}

TEST_F(MoveInputTest, SyntheticMouseEventsFromTouchAreIgnored) {
  // SDL sends the mouse copy of a touch first; taken for real it would steal the stick.
  mouseButton(SDL_MOUSEBUTTONDOWN, SDL_TOUCH_MOUSEID, {300.0f, 100.0f});
  finger(SDL_FINGERDOWN, 1, {300.0f, 100.0f});
  mouseMotion(SDL_TOUCH_MOUSEID, {300.0f, 155.0f});
  // 55 pixels above the press point, which is 0.5 once the dead zone is taken out. Had the mouse
  // copy claimed the stick, this finger would move nothing.
  finger(SDL_FINGERMOTION, 1, {300.0f, 155.0f});
  EXPECT_NEAR(input.update().y, 0.5f, 1e-4f);
  mouseButton(SDL_MOUSEBUTTONUP, SDL_TOUCH_MOUSEID, {300.0f, 155.0f});
  EXPECT_TRUE(input.joystick().held());
  finger(SDL_FINGERUP, 1, {300.0f, 155.0f});
  EXPECT_EQ(input.update(), Vec2(0.0f));

  // A real mouse holding the stick is not moved by the copy of a touch elsewhere.
  mouseButton(SDL_MOUSEBUTTONDOWN, 0, {100.0f, 100.0f});
  // 100 pixels to the left is exactly the full range, so x is -1. Following the touch copy at
  // (100, 400) would turn the stick straight up and make x 0.
  mouseMotion(0, {0.0f, 100.0f});
  mouseMotion(SDL_TOUCH_MOUSEID, {100.0f, 400.0f});
  EXPECT_TRUE(input.joystick().held());
  EXPECT_FLOAT_EQ(input.update().x, -1.0f);
  mouseButton(SDL_MOUSEBUTTONUP, SDL_TOUCH_MOUSEID, {100.0f, 400.0f});
  EXPECT_TRUE(input.joystick().held());
}

TEST_F(MoveInputTest, KeyboardGamepadAndStickAgreeForEachDirection) {
  struct Direction {
    std::vector<SDL_Scancode> keys;
    // Not normalised: a diagonal is (1, 1). It scales the raw axes and the drag, and is normalised
    // only for the expected result.
    Vec2 unit;  // x right, y up
  };
  const Direction directions[] = {
      {{SDL_SCANCODE_W}, {0.0f, 1.0f}},
      {{SDL_SCANCODE_DOWN}, {0.0f, -1.0f}},
      {{SDL_SCANCODE_A}, {-1.0f, 0.0f}},
      {{SDL_SCANCODE_RIGHT}, {1.0f, 0.0f}},
      {{SDL_SCANCODE_W, SDL_SCANCODE_D}, {1.0f, 1.0f}},
      {{SDL_SCANCODE_DOWN, SDL_SCANCODE_LEFT}, {-1.0f, -1.0f}},
      {{SDL_SCANCODE_A, SDL_SCANCODE_D, SDL_SCANCODE_UP}, {0.0f, 1.0f}},  // opposite keys cancel
      {{SDL_SCANCODE_W, SDL_SCANCODE_S, SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT}, {0.0f, 0.0f}},
  };
  for (const Direction& d : directions) {
    for (SDL_Scancode k : d.keys) key(k, true);
    const Vec2 keyboard = input.update();
    // Each source goes back to rest before the next is read, as a leftover from a higher ranked
    // one would hide those below it.
    for (SDL_Scancode k : d.keys) key(k, false);

    input.gamepads().setLeftStickAxis(SDL_CONTROLLER_AXIS_LEFTX, static_cast<std::int16_t>(d.unit.x * 32767));
    // SDL's vertical stick axis is positive downwards, hence the minus. On a diagonal both axes
    // are at full scale, a length of 1.41 that has to come out as 1.
    input.gamepads().setLeftStickAxis(SDL_CONTROLLER_AXIS_LEFTY, static_cast<std::int16_t>(-d.unit.y * 32767));
    const Vec2 gamepad = input.update();
    input.gamepads().setLeftStickAxis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    input.gamepads().setLeftStickAxis(SDL_CONTROLLER_AXIS_LEFTY, 0);

    input.joystick().press(PointerId::touch(1), {250.0f, 250.0f});
    // Twice the range, so every direction saturates; for the zero direction the stick is held but
    // centred.
    input.joystick().drag(PointerId::touch(1), Vec2{250.0f, 250.0f} + d.unit * 200.0f);
    const Vec2 stick = input.update();
    input.joystick().release(PointerId::touch(1));

    // Normalising a zero vector divides by zero and gives NaN, so the cancelling keys are compared
    // with zero directly.
    const Vec2 expected = d.unit == Vec2(0.0f) ? d.unit : glm::normalize(d.unit);
    for (const Vec2& axes : {keyboard, gamepad, stick}) {
      EXPECT_NEAR(axes.x, expected.x, 1e-5f) << "direction " << d.unit.x << ", " << d.unit.y;
      EXPECT_NEAR(axes.y, expected.y, 1e-5f) << "direction " << d.unit.x << ", " << d.unit.y;
    }
    ASSERT_EQ(input.update(), Vec2(0.0f));
  }
}

TEST_F(MoveInputTest, StickBeatsGamepadWhichBeatsKeyboard) {
  key(SDL_SCANCODE_A, true);
  // 2000 / 32767 is about 0.06, below the dead zone of 0.15, so the gamepad counts as idle and the
  // key still decides.
  input.gamepads().setLeftStickAxis(SDL_CONTROLLER_AXIS_LEFTY, 2000);  // inside its dead zone
  EXPECT_EQ(input.update(), Vec2(-1.0f, 0.0f));
  input.gamepads().setLeftStickAxis(SDL_CONTROLLER_AXIS_LEFTY, 32767);  // pulled down
  EXPECT_FLOAT_EQ(input.update().y, -1.0f);
  input.joystick().press(PointerId::touch(2), {250.0f, 250.0f});  // held, still centred
  // Holding the stick is what gives it precedence, not its deflection: centred, it still silences
  // the key and the gamepad.
  EXPECT_EQ(input.update(), Vec2(0.0f));
}

TEST_F(MoveInputTest, GamepadDeadZoneIsRescaled) {
  // Dead zone 0.15: a quarter deflection leaves (0.25 - 0.15) / 0.85 after rescaling.
  input.gamepads().setLeftStickAxis(SDL_CONTROLLER_AXIS_LEFTX, static_cast<std::int16_t>(0.25f * 32767));
  EXPECT_NEAR(input.update().x, 0.10f / 0.85f, 1e-4f);
  // The negative end of the axis reaches one step further than the positive one; -32768 / 32767
  // would be slightly past -1 and has to be clamped.
  input.gamepads().setLeftStickAxis(SDL_CONTROLLER_AXIS_LEFTX, -32768);
  EXPECT_FLOAT_EQ(input.update().x, -1.0f);
}

TEST_F(MoveInputTest, LosingFocusReleasesHeldInput) {
  key(SDL_SCANCODE_W, true);
  // Key and stick are both held because the stick outranks the key: held() shows the stick was let
  // go, and the zero from update() then shows that W was cleared too.
  input.joystick().press(PointerId::mouse(), {100.0f, 100.0f});
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  EXPECT_TRUE(input.handleEvent(event));
  EXPECT_FALSE(input.joystick().held());
  EXPECT_EQ(input.update(), Vec2(0.0f));
}

TEST(Gamepads, RumbleWithoutAGamepadDoesNothing) {
  Gamepads gamepads;
  EXPECT_EQ(gamepads.connectedCount(), 0u);
  gamepads.rumble(0.5f, 1.0f, 200);  // must neither crash nor need SDL to be initialised
  SDL_Event removed{};
  removed.type = SDL_CONTROLLERDEVICEREMOVED;
  // An id that was never added: the event still counts as handled, and the count stays at 0
  // instead of wrapping below it.
  removed.cdevice.which = 42;
  EXPECT_TRUE(gamepads.handleEvent(removed));
  EXPECT_EQ(gamepads.connectedCount(), 0u);
}

}  // namespace
}  // namespace sw
