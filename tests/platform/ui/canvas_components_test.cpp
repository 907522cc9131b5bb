/*
 * Exercises the canvas UI as a whole: rect layout, pointer and key input, and the draw list,
 * against a real Engine with a fresh scene for each test. CanvasTest sets up that scene and a
 * helper that builds rects; ButtonTest adds a button wired to a counter, so a click can be read
 * back as a number. Positions are in pixels with y counted upwards from the bottom of the screen.
 * Where a test sets no screen size, the expected values follow from 1280 x 720.
 */
#include <gtest/gtest.h>

#include <variant>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/ui/canvas_system.h"
#include "platform/ui/safe_area_anchors.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_label.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_types.h"

namespace sw {
namespace {

// Target for button clicks. reflect publishes Press under the text that UiButton::Method holds, so
// the button reaches this counter by name alone.
class PressCounter : public Component {
public:
  int presses = 0;
  void Press() { ++presses; }
  static void reflect(Reflect<PressCounter>& r) { r.method("Press", &PressCounter::Press); }
};

class CanvasTest : public ::testing::Test {
protected:
  // The type registry is shared by the whole process while the fixture is rebuilt for each test,
  // so both registrations run repeatedly and have to tolerate that. scene() dereferences the
  // engine's pointer and must not be used before setScene.
  CanvasTest() {
    registerUiTypes();
    TypeRegistry::instance().add<PressCounter>("PressCounter");
    engine.setScene(std::make_unique<Scene>("T"));
  }

  Scene& scene() { return *engine.scene(); }
  CanvasSystem& canvas() { return scene().system<CanvasSystem>(); }
  // Each edge lies at its anchor, a fraction of the parent's rect, plus its offset times the pixel
  // scale. A null parent means the whole screen. Equal anchors give a fixed size: offsets (-50,
  // -25) and (50, 25) make 100 x 50 at scale 1.
  UiRect* rectObject(const char* name, GameObject* parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 offsetMin,
                     Vec2 offsetMax) {
    auto* rect = scene().createObject(name, parent)->addComponent<UiRect>();
    rect->setAnchors(anchorMin, anchorMax);
    rect->OffsetMin = offsetMin;
    rect->OffsetMax = offsetMax;
    return rect;
  }

  Engine engine;
};

// Compares with a tolerance because anchors such as 63 / 2340 have no exact float value.
void expectRect(const ScreenRect& actual, Vec2 position, Vec2 size) {
  EXPECT_NEAR(actual.position.x, position.x, 1e-3f);
  EXPECT_NEAR(actual.position.y, position.y, 1e-3f);
  EXPECT_NEAR(actual.size.x, size.x, 1e-3f);
  EXPECT_NEAR(actual.size.y, size.y, 1e-3f);
}

TEST_F(CanvasTest, NestedRectUnderSafeAreaParentOnAPhoneScreen) {
  canvas().setScreenSize({1080, 2340});
  const ScreenRect safe{{0, 63}, {1080, 2214}};
  canvas().setSafeAreaInsets("0,63,0,63");  // the same area, as --safe-area gives it
  expectRect(canvas().safeArea(), safe.position, safe.size);

  const AnchorRange anchors = safeAreaAnchors(safe, canvas().screenSize());
  UiRect* safeRoot = rectObject("Safe", nullptr, anchors.min, anchors.max, {0, 0}, {0, 0});
  UiRect* topBar = rectObject("TopBar", &safeRoot->gameObject(), {0, 1}, {1, 1}, {20, -200}, {-20, -40});
  UiRect* badge = rectObject("Badge", &topBar->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {-50, -25}, {50, 25});

  expectRect(safeRoot->screenRect(), {0, 63}, {1080, 2214});
  // TopBar hangs from its parent's top edge at 63 + 2214 = 2277, so y runs from 2277 - 200 = 2077
  // to 2277 - 40 = 2237, and x from 20 to 1060.
  expectRect(topBar->screenRect(), {20, 2077}, {1040, 160});
  // Measured from TopBar's centre (540, 2157), not the screen's: 540 - 50 = 490 and 2157 - 25 =
  // 2132.
  expectRect(badge->screenRect(), {490, 2132}, {100, 50});
}

TEST_F(CanvasTest, ScreenPositionRoundTripsWithACornerPivotAndPixelScale) {
  canvas().setPixelScale(2.0f);
  UiRect* parent = rectObject("Panel", nullptr, {0, 0}, {1, 1}, {100, 50}, {-100, -50});
  UiRect* rect = rectObject("Box", &parent->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {60, 30});
  rect->Pivot = {0, 1};  // top-left corner
  const ScreenRect before = rect->screenRect();
  // At scale 2 the panel spans (200, 100) to (1080, 620). The box starts at its centre, and 60 x
  // 30 units become 120 x 60 pixels.
  expectRect(before, {640, 360}, {120, 60});
  // screenPosition gives the pivot's place, not the lower-left corner: pivot y 1 lies at 360 + 60
  // = 420.
  EXPECT_NEAR(rect->screenPosition().x, 640, 1e-3f);
  EXPECT_NEAR(rect->screenPosition().y, 420, 1e-3f);

  rect->setScreenPosition({300, 500});
  EXPECT_NEAR(rect->screenPosition().x, 300, 1e-3f);
  EXPECT_NEAR(rect->screenPosition().y, 500, 1e-3f);
  // With the pivot on the top edge at 500, the bottom edge lands at 500 - 60 = 440; moving must
  // not resize.
  expectRect(rect->screenRect(), {300, 440}, before.size);
}

class ButtonTest : public CanvasTest {
protected:
  // The base constructor has already run, so the scene exists. Receiver is a separate root object,
  // so hiding Panel hides the button but not the object it calls.
  ButtonTest() {
    receiver = scene().createObject("Receiver")->addComponent<PressCounter>();
    panel = scene().createObject("Panel");
    // 200 x 40 centred on the screen (640, 360).
    UiRect* rect = rectObject("Play", panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {-100, -20}, {100, 20});
    button = rect->gameObject().addComponent<UiButton>();
    button->Target = &receiver->gameObject();
    button->Method = "Press";
  }

  // Presses and releases one finger at the same point and returns whether the canvas consumed it.
  // Both calls use the same pointer id so that they form one tap, and differing answers fail the
  // test here.
  bool tap(Vec2 at) {
    const bool down = canvas().pointerDown(PointerId::touch(7), at);
    const bool up = canvas().pointerUp(PointerId::touch(7), at);
    EXPECT_EQ(down, up);
    return down;
  }

  PressCounter* receiver = nullptr;
  GameObject* panel = nullptr;
  UiButton* button = nullptr;
};

TEST_F(ButtonTest, TapInsideCallsTheOperationOnceAndOutsideDoesNot) {
  EXPECT_FALSE(tap({640, 390}));  // above the button
  EXPECT_EQ(receiver->presses, 0);
  // The button covers x 540 to 740 and y 340 to 380, so this point is just inside its top-right
  // corner, while y 390 was 10 pixels too high.
  EXPECT_TRUE(tap({735, 375}));
  EXPECT_EQ(receiver->presses, 1);

  // Pressed on the button, released off it: consumed, but no click.
  EXPECT_TRUE(canvas().pointerDown(PointerId::mouse(), {640, 360}));
  EXPECT_TRUE(canvas().pointerUp(PointerId::mouse(), {900, 360}));
  EXPECT_EQ(receiver->presses, 1);
}

TEST_F(ButtonTest, RotatedButtonTakesTapsWhereItIsDrawn) {
  // A quarter turn about the centre swaps the extents to x 620 to 660 and y 260 to 460, so (640,
  // 450) hits although it lies outside the upright rect.
  button->gameObject().getComponent<UiRect>()->setRotation(90);
  EXPECT_FALSE(tap({735, 360}));  // inside the unrotated rect only
  EXPECT_TRUE(tap({640, 450}));
  EXPECT_EQ(receiver->presses, 1);
}

TEST_F(ButtonTest, InactivePanelTakesNoTaps) {
  // Only the parent is deactivated; the button has to follow its ancestors' state.
  panel->setActive(false);
  EXPECT_FALSE(tap({640, 360}));
  EXPECT_EQ(receiver->presses, 0);
  // Hidden between press and release: the release is still the button's, but does not click.
  panel->setActive(true);
  EXPECT_TRUE(canvas().pointerDown(PointerId::mouse(), {640, 360}));
  panel->setActive(false);
  EXPECT_TRUE(canvas().pointerUp(PointerId::mouse(), {640, 360}));
  EXPECT_EQ(receiver->presses, 0);
}

TEST_F(ButtonTest, MouseEventsAreConvertedAndTouchCopiesIgnored) {
  canvas().setPixelScale(2.0f);  // window points are half the drawable pixels
  SDL_Event down{};
  down.type = SDL_MOUSEBUTTONDOWN;
  down.button.button = SDL_BUTTON_LEFT;
  down.button.x = 320;  // (640, 360) in pixels, counted from the bottom
  // SDL counts y downwards from the top of the window, so the canvas has to flip it after scaling:
  // 720 - 180 * 2 = 360.
  down.button.y = 180;
  // Copied before down.button.y changes below, so the release stays on the button.
  SDL_Event up = down;
  up.type = SDL_MOUSEBUTTONUP;

  // SDL also reports touches as mouse events marked with this id; taking them would count one
  // finger twice.
  SDL_Event touchCopy = down;
  touchCopy.button.which = SDL_TOUCH_MOUSEID;
  EXPECT_FALSE(canvas().handleEvent(touchCopy));
  // Becomes 720 - 10 * 2 = 700, while the button's top edge at scale 2 is 400.
  down.button.y = 10;  // near the top of the window: no button there
  EXPECT_FALSE(canvas().handleEvent(down));
  down.button.y = 180;
  EXPECT_TRUE(canvas().handleEvent(down));
  EXPECT_TRUE(canvas().handleEvent(up));
  EXPECT_EQ(receiver->presses, 1);
}

TEST_F(ButtonTest, WarnsWhenTheTargetHasNoSuchOperation) {
  button->Method = "Pres";
  log::Capture capture;
  // The tap is still consumed though nothing can be called; the warning identifies the button by
  // its object path and quotes the unknown name.
  EXPECT_TRUE(tap({640, 360}));
  EXPECT_TRUE(capture.contains("/Panel/Play")) << capture.text();
  EXPECT_TRUE(capture.contains("'Pres'")) << capture.text();
}

SDL_Event keyDown(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = key;
  e.key.keysym.mod = mod;
  return e;
}

SDL_Event padDown(SDL_GameControllerButton button) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERBUTTONDOWN;
  e.cbutton.button = static_cast<Uint8>(button);
  return e;
}

TEST_F(ButtonTest, KeysAndTheGamepadReachTheMainButtonAndTabMovesOn) {
  // Nothing is the main button yet: the keys go on to whoever else reads them.
  EXPECT_FALSE(canvas().handleEvent(keyDown(SDLK_RETURN)));
  EXPECT_FALSE(canvas().handleEvent(padDown(SDL_CONTROLLER_BUTTON_A)));
  EXPECT_EQ(receiver->presses, 0);

  // Gives the confirm keys a button to act on before anything has been focused; after the presses
  // below it is also the focused one.
  button->MainButton = true;
  auto* other = scene().createObject("Other")->addComponent<PressCounter>();
  // Lies at y 280 to 320, below Play, and has its own counter so that a click on the wrong button
  // shows.
  UiButton* skip = rectObject("Skip", panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {-100, -80}, {100, -40})
                       ->gameObject()
                       .addComponent<UiButton>();
  skip->Target = &other->gameObject();
  skip->Method = "Press";

  for (SDL_Keycode key : {SDLK_RETURN, SDLK_KP_ENTER, SDLK_SPACE}) EXPECT_TRUE(canvas().handleEvent(keyDown(key)));
  EXPECT_TRUE(canvas().handleEvent(padDown(SDL_CONTROLLER_BUTTON_A)));
  // Three keys and one gamepad press, each counted once.
  EXPECT_EQ(receiver->presses, 4);
  EXPECT_EQ(canvas().focusedButton(), button);

  EXPECT_TRUE(canvas().handleEvent(keyDown(SDLK_TAB)));
  EXPECT_EQ(canvas().focusedButton(), skip);
  EXPECT_TRUE(canvas().handleEvent(keyDown(SDLK_RETURN)));
  EXPECT_EQ(other->presses, 1);
  EXPECT_TRUE(canvas().handleEvent(keyDown(SDLK_TAB, KMOD_LSHIFT)));
  EXPECT_EQ(canvas().focusedButton(), button);
  EXPECT_TRUE(canvas().handleEvent(padDown(SDL_CONTROLLER_BUTTON_DPAD_DOWN)));
  EXPECT_EQ(canvas().focusedButton(), skip);

  // The focused button is ringed in the draw list, around its rect.
  const CanvasDrawList list = canvas().buildDrawList();
  // The ring is recognised by colour and made of four rects. The slack of 5 allows for those lying
  // just outside the button's y range of 280 to 320.
  int ring = 0;
  for (const auto& element : list.elements())
    if (const auto* rect = std::get_if<CanvasRect>(&element); rect && rect->color == CanvasSystem::kFocusRingColor) {
      ++ring;
      EXPECT_GE(rect->centre.y, 280 - 5);
      EXPECT_LE(rect->centre.y, 320 + 5);
    }
  EXPECT_EQ(ring, 4);

  // A hidden panel takes no keys.
  panel->setActive(false);
  // Both buttons sit under the panel, so MainButton does not serve as a fallback either.
  EXPECT_EQ(canvas().focusedButton(), nullptr);
  EXPECT_FALSE(canvas().handleEvent(keyDown(SDLK_RETURN)));
  EXPECT_EQ(receiver->presses, 4);
  EXPECT_EQ(other->presses, 1);
}

TEST_F(CanvasTest, DrawListHoldsActiveElementsInHierarchyOrderThenUnsafeMargins) {
  UiRect* panelRect = rectObject("Panel", nullptr, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  auto* background = panelRect->gameObject().addComponent<UiImage>();
  background->Color = {1, 0, 0, 1};
  background->CornerRadius = 12;

  UiRect* titleRect = rectObject("Title", &panelRect->gameObject(), {0, 1}, {1, 1}, {0, -100}, {0, 0});
  auto* title = titleRect->gameObject().addComponent<UiLabel>();
  title->Text = "Level 1";
  title->FontSize = 30;
  title->Alignment = TextAlignment::Right;
  title->OutlineWidth = 1.5f;
  title->OutlineColor = {0.1f, 0.1f, 0.1f, 1};
  UiRect* starRect = rectObject("Star", &titleRect->gameObject(), {0, 0}, {0, 0}, {0, 0}, {40, 40});
  starRect->setRotation(30);
  starRect->gameObject().addComponent<UiImage>()->Color = {0, 0, 1, 1};

  // Two ways to be left out of the list: an inactive object here, and a disabled component on an
  // active object next.
  scene().createObject("Hidden", &panelRect->gameObject())->addComponent<UiImage>();
  scene().find("/Panel/Hidden")->setActive(false);
  auto* disabled = scene().createObject("Disabled", &panelRect->gameObject())->addComponent<UiImage>();
  disabled->setEnabled(false);
  auto* footer = scene().createObject("Footer", &panelRect->gameObject())->addComponent<UiImage>();
  footer->Color = {0, 1, 0, 1};

  canvas().setPixelScale(2.0f);
  const CanvasDrawList plainList = canvas().buildDrawList();
  const auto& plain = plainList.elements();
  // A parent comes before its children, and a child's subtree before the next sibling: Panel,
  // Title, Star, Footer.
  ASSERT_EQ(plain.size(), 4u);  // whole screen safe: no margins
  const auto& bg = std::get<CanvasRect>(plain[0]);
  EXPECT_EQ(bg.color, background->Color);
  // Lengths given in units are scaled to pixels: 12 * 2 = 24.
  EXPECT_FLOAT_EQ(bg.cornerRadius, 24.0f);
  EXPECT_FLOAT_EQ(bg.size.x, 1280.0f);
  const auto& text = std::get<CanvasText>(plain[1]);
  EXPECT_EQ(text.text, "Level 1");
  EXPECT_EQ(text.pixelSize, 60);
  EXPECT_EQ(text.horizontal, HorizontalAlign::Right);
  EXPECT_FLOAT_EQ(text.rectMin.y, 520.0f);  // 100 units tall at scale 2
  EXPECT_EQ(text.outlineWidth, 3) << "in pixels, like the font size";
  EXPECT_EQ(text.outlineColor, title->OutlineColor);
  const auto& star = std::get<CanvasRect>(plain[2]);
  EXPECT_EQ(star.color, (Color{0, 0, 1, 1}));
  EXPECT_FLOAT_EQ(star.rotationDegrees, 30.0f);
  // The star starts at the title's left edge and is 40 * 2 = 80 pixels wide, so its centre is at
  // 40, which the rotation does not move.
  EXPECT_NEAR(star.centre.x, 40.0f, 1e-3f);
  EXPECT_EQ(std::get<CanvasRect>(plain[3]).color, footer->Color);

  canvas().setSafeAreaInsets("30,63,0,63");
  const CanvasDrawList insetList = canvas().buildDrawList();
  const auto& inset = insetList.elements();
  // Insets read left, top, right, bottom. The zero right inset adds no strip, so three margins
  // follow the four elements.
  ASSERT_EQ(inset.size(), 7u);
  const auto& left = std::get<CanvasRect>(inset[4]);
  EXPECT_EQ(left.color, CanvasSystem::kUnsafeMarginColor);
  // Insets are already pixels, so the scale of 2 does not apply.
  EXPECT_FLOAT_EQ(left.size.x, 30.0f);
  EXPECT_FLOAT_EQ(left.size.y, 720.0f);
  const auto& bottom = std::get<CanvasRect>(inset[5]);
  // The left strip takes the full height, so this one is shorter by its width, 1280 - 30, and the
  // corner is not covered twice.
  EXPECT_FLOAT_EQ(bottom.size.x, 1250.0f);
  EXPECT_FLOAT_EQ(bottom.size.y, 63.0f);
  EXPECT_FLOAT_EQ(std::get<CanvasRect>(inset[6]).centre.y, 720.0f - 31.5f);
}

}  // namespace
}  // namespace sw
