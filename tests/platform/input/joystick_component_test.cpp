/*
 * Runs the Joystick component inside an engine and checks that its settings, its rect and its
 * visibility reach the raw stick in MoveInput. Tests press and drag that raw stick, run a frame so
 * that the hook updates the input, then read the axes from the component. Drawing is checked
 * through the canvas draw list.
 */
#include <gtest/gtest.h>

#include <variant>

#include "platform/core/engine.h"
#include "platform/input/input_types.h"
#include "platform/input/joystick.h"
#include "platform/input/move_input.h"
#include "platform/ui/canvas_system.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_types.h"

namespace sw {
namespace {

// Settles the input each frame before the scene runs, as the platform's frame hook does.
struct InputFrame : FrameHook {
  // Keeps a reference only, so the MoveInput must outlive the hook.
  explicit InputFrame(MoveInput& in) : input(in) {}
  void pollEvents() override { input.update(); }
  MoveInput& input;
};

class JoystickTest : public ::testing::Test {
protected:
  JoystickTest() {
    registerUiTypes();
    registerInputTypes();
    engine.provide(&input);
    engine.addFrameHook(&hook);
    engine.setScene(std::make_unique<Scene>("T"));
    GameObject* area = engine.scene()->createObject("JoystickArea");
    area->setTag("Joystick");
    auto* rect = area->addComponent<UiRect>();
    // Half of 1280 is 640, so a press at x 200 falls inside the area and one at x 900 outside.
    rect->setAnchors({0, 0}, {0.5f, 1});  // left half of the 1280 x 720 screen
    stick = area->addComponent<Joystick>();
    stick->HandleRange = 100;
    stick->DeadZone = 0.2f;
    // One frame passes the component's rect, range and dead zone to the raw stick, which was built
    // with default settings.
    engine.frame(1.0 / 60);
  }

  FloatingJoystick& raw() { return input.joystick(); }

  // The order of these members matters: the hook refers to the input, and the engine is given the
  // addresses of both. Being declared last of the three, the engine is destroyed first.
  MoveInput input{FloatingJoystick::Settings{}};
  InputFrame hook{input};
  Engine engine;
  Joystick* stick = nullptr;
};

TEST_F(JoystickTest, AxesFollowTheStickAndAreZeroAfterRelease) {
  EXPECT_FLOAT_EQ(raw().settings().handleRange, 100.0f);
  EXPECT_FLOAT_EQ(raw().settings().deadZone, 0.2f);
  EXPECT_FALSE(raw().press(PointerId::touch(2), {900, 300}));  // right half: left to buttons

  ASSERT_TRUE(raw().press(PointerId::touch(1), {200, 300}));
  raw().drag(PointerId::touch(1), {200, 500});  // past full travel, straight up
  // The component's axes are read after a frame, because the hook calls update() there.
  engine.frame(1.0 / 60);
  EXPECT_FLOAT_EQ(stick->horizontal(), 0.0f);
  EXPECT_FLOAT_EQ(stick->vertical(), 1.0f);
  // 60 of 100 px with a dead zone of 0.2 rescales to (0.6 - 0.2) / 0.8 = 0.5, well past the bound
  // checked below.
  raw().drag(PointerId::touch(1), {140, 300});
  engine.frame(1.0 / 60);
  EXPECT_LT(stick->horizontal(), -0.3f);

  raw().release(PointerId::touch(1));
  engine.frame(1.0 / 60);
  EXPECT_EQ(stick->horizontal(), 0.0f);
  EXPECT_EQ(stick->vertical(), 0.0f);
}

TEST_F(JoystickTest, DrawsBaseAndKnobOnlyWhileHeld) {
  CanvasSystem& canvas = engine.scene()->system<CanvasSystem>();
  EXPECT_TRUE(canvas.buildDrawList().elements().empty());
  raw().press(PointerId::mouse(), {200, 300});
  raw().drag(PointerId::mouse(), {250, 300});
  // No frame runs after the drag, so the list is built from the stick's present state. The base
  // comes first, the knob second.
  const CanvasDrawList list = canvas.buildDrawList();
  ASSERT_EQ(list.elements().size(), 2u);
  const auto& base = std::get<CanvasRect>(list.elements()[0]);
  const auto& knob = std::get<CanvasRect>(list.elements()[1]);
  EXPECT_EQ(base.centre, (Vec2{200, 300}));
  // Twice the handle range of 100, so the drawn base covers the knob centre's full travel.
  EXPECT_FLOAT_EQ(base.size.x, 200.0f);
  EXPECT_EQ(knob.centre, (Vec2{250, 300}));
}

TEST_F(JoystickTest, PickUpAreaFollowsTheRectAndVanishesWhenHidden) {
  // Moves the area to the right half, so the same two points now give the opposite results.
  stick->gameObject().getComponent<UiRect>()->setAnchors({0.5f, 0}, {1, 1});
  engine.frame(1.0 / 60);
  EXPECT_FALSE(raw().press(PointerId::mouse(), {200, 300}));
  // Hiding takes effect at once, with no frame before the press; after showing it again a frame is
  // run first.
  stick->gameObject().setActive(false);
  EXPECT_FALSE(raw().press(PointerId::mouse(), {900, 300}));
  stick->gameObject().setActive(true);
  engine.frame(1.0 / 60);
  EXPECT_TRUE(raw().press(PointerId::mouse(), {900, 300}));
}

// No MoveInput is provided to this engine, so the component has nothing to read from and must
// report zero.
TEST(JoystickWithoutInput, AxesAreZero) {
  registerUiTypes();
  registerInputTypes();
  Engine engine;
  engine.setScene(std::make_unique<Scene>("T"));
  auto* stick = engine.scene()->createObject("Stick")->addComponent<Joystick>();
  engine.frame(1.0 / 60);
  EXPECT_EQ(stick->horizontal(), 0.0f);
  EXPECT_EQ(stick->vertical(), 0.0f);
}

}  // namespace
}  // namespace sw
