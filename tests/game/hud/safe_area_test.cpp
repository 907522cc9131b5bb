/*
 * Checks that a UI element with a SafeArea component gets its anchors from the screen's safe area,
 * as fractions of the screen size. Each test sets up the canvas first and creates the element
 * afterwards, since the fitting happens once, at creation.
 */
#include "hud/safe_area.h"

#include "flow_fixture.h"
#include "platform/data/scene_file.h"
#include "platform/ui/canvas_system.h"

namespace sw::test {
namespace {

class SafeAreaTest : public FlowFixture {
protected:
  CanvasSystem& canvas() { return scene().system<CanvasSystem>(); }
  // A full-stretch element fitted to the safe area, with a button-sized child in its top corner.
  UiRect& createElement() {
    // Screen size and safe area must be set before this load; values set later do not reach the
    // anchors.
    loadSceneText(scene(), assets_, R"({"objects": [{"name": "Safe",
      "components": [{"type": "UiRect", "AnchorMin": [0, 0], "AnchorMax": [1, 1]}, {"type": "SafeArea"}],
      "children": [{"name": "Corner", "components": [{"type": "UiRect", "AnchorMin": [1, 1], "AnchorMax": [1, 1],
                                                      "OffsetMin": [-100, -100]}]}]}]})",
                  "Safe.json");
    return *scene().find("/Safe")->getComponent<UiRect>();
  }
};

TEST_F(SafeAreaTest, APhonesNotchAndHomeBarBecomeTheAnchors) {
  canvas().setScreenSize({1080, 2340});
  // The rectangle is a position and a size, so its top edge is 63 + 2214 = 2277 of 2340 pixels.
  canvas().setSafeArea({{0, 63}, {1080, 2214}});
  UiRect& rect = createElement();
  EXPECT_FLOAT_EQ(rect.AnchorMin.x, 0.0f);
  EXPECT_FLOAT_EQ(rect.AnchorMin.y, 63.0f / 2340.0f);
  EXPECT_FLOAT_EQ(rect.AnchorMax.x, 1.0f);
  EXPECT_FLOAT_EQ(rect.AnchorMax.y, 2277.0f / 2340.0f);
  // What is laid out inside stays clear of the notch.
  const ScreenRect corner = scene().find("/Safe/Corner")->getComponent<UiRect>()->screenRect();
  EXPECT_FLOAT_EQ(corner.max().y, 2277.0f);
}

TEST_F(SafeAreaTest, AWholeScreenSafeAreaGivesTheFullAnchors) {
  // With no safe area set, the canvas is expected to treat the whole screen as safe.
  canvas().setScreenSize({1280, 720});
  UiRect& rect = createElement();
  EXPECT_EQ(rect.AnchorMin, Vec2(0, 0));
  EXPECT_EQ(rect.AnchorMax, Vec2(1, 1));
}

TEST_F(SafeAreaTest, TheFittingIsDoneOnceAtCreation) {
  canvas().setScreenSize({1280, 720});
  canvas().setSafeAreaInsets("88,0,88,40");
  UiRect& rect = createElement();
  const Vec2 min = rect.AnchorMin, max = rect.AnchorMax;
  // Multiplying by the screen size turns the anchors back into pixels: 88 across, 40 up from the
  // bottom.
  EXPECT_FLOAT_EQ(min.x * 1280, 88.0f);
  EXPECT_FLOAT_EQ(min.y * 720, 40.0f);
  // The frame after this change gives the component a chance to refit, which it must not take.
  canvas().setSafeAreaInsets("0,0,0,0");
  engine_.frame(1.0 / 60);
  EXPECT_EQ(rect.AnchorMin, min);
  EXPECT_EQ(rect.AnchorMax, max);
}

}  // namespace
}  // namespace sw::test
