/*
 * Checks how anchors, offsets, pivot and rotation turn into screen rectangles, and how a rotated
 * rect answers hit tests. The layout tests resolve a hand-made layout against a known parent and
 * compare the result with worked numbers. Anchors are fractions of the parent, offsets and sizes
 * are in its units, and y grows upwards.
 */
#include "platform/ui/rect_layout.h"

#include <gtest/gtest.h>

#include <vector>

namespace sw {
namespace {

void expectRect(const ScreenRect& actual, Vec2 position, Vec2 size) {
  EXPECT_FLOAT_EQ(actual.position.x, position.x);
  EXPECT_FLOAT_EQ(actual.position.y, position.y);
  EXPECT_FLOAT_EQ(actual.size.x, size.x);
  EXPECT_FLOAT_EQ(actual.size.y, size.y);
}

// Spans x 100..900 and y 50..450. The origin is off zero, so a result that left out the parent's
// position would fail.
const ScreenRect kParent{{100.0f, 50.0f}, {800.0f, 400.0f}};

TEST(RectLayout, StretchedAnchorsAddOffsetsToAnchoredCorners) {
  RectLayout layout;
  layout.anchorMin = {0.25f, 0.0f};
  layout.anchorMax = {0.75f, 1.0f};
  layout.offsetMin = {10.0f, 20.0f};
  layout.offsetMax = {-30.0f, -40.0f};
  // x: 100 + 200 + 10 = 310 .. 100 + 600 - 30 = 670; y: 50 + 20 = 70 .. 450 - 40 = 410.
  expectRect(layout.computeRect(kParent), {310.0f, 70.0f}, {360.0f, 340.0f});
}

TEST(RectLayout, AnchoredPositionPlacesThePivotRelativeToTheAnchorPoint) {
  RectLayout layout;
  layout.anchorMin = layout.anchorMax = {1.0f, 0.0f};  // bottom-right corner of the parent
  layout.pivot = {1.0f, 0.0f};
  layout.setSizeDelta({120.0f, 60.0f});
  // The anchor point is (900, 50), so the pivot lands at (884, 66). As the pivot is the rect's
  // bottom-right corner, the left edge is at 884 - 120 = 764.
  layout.setAnchoredPosition({-16.0f, 16.0f});
  expectRect(layout.computeRect(kParent), {900.0f - 16.0f - 120.0f, 66.0f}, {120.0f, 60.0f});
  EXPECT_FLOAT_EQ(layout.anchoredPosition().x, -16.0f);
  EXPECT_FLOAT_EQ(layout.sizeDelta().y, 60.0f);
}

TEST(RectLayout, ResizingKeepsThePivotInPlace) {
  RectLayout layout;
  layout.pivot = {0.25f, 0.5f};
  layout.setSizeDelta({100.0f, 40.0f});
  layout.setAnchoredPosition({10.0f, -5.0f});
  const Vec2 pivotBefore = layout.computeRotatedRect(kParent).pivot;
  layout.setSizeDelta({300.0f, 10.0f});
  const RotatedRect after = layout.computeRotatedRect(kParent);
  EXPECT_FLOAT_EQ(after.pivot.x, pivotBefore.x);
  EXPECT_FLOAT_EQ(after.pivot.y, pivotBefore.y);
  // A pivot at a quarter of the width sits 0.25 * 300 = 75 from the left edge after the resize.
  EXPECT_FLOAT_EQ(after.pivot.x - after.rect.position.x, 75.0f);
}

TEST(RectLayout, NestedRectsResolveInsideEachParent) {
  RectLayout panel;  // right half of the screen, 20 px margin
  panel.anchorMin = {0.5f, 0.0f};
  panel.anchorMax = {1.0f, 1.0f};
  panel.offsetMin = {20.0f, 20.0f};
  panel.offsetMax = {-20.0f, -20.0f};
  RectLayout button;  // 100 x 50 centred in the top quarter of the panel
  button.anchorMin = {0.5f, 0.75f};
  button.anchorMax = {0.5f, 1.0f};
  // The size delta adds to the anchored span: x has none, so 100 is the width, while y spans 140,
  // so -50 leaves 90.
  button.setSizeDelta({100.0f, -50.0f});
  const std::vector<RectLayout> chain{panel, button};
  const ScreenRect screen{{0.0f, 0.0f}, {1000.0f, 600.0f}};
  // Panel: x 520..980, y 20..580 -> top quarter y 440..580, shrunk by 25 px each side.
  expectRect(computeNestedRect(screen, chain), {700.0f, 465.0f}, {100.0f, 90.0f});
  expectRect(computeNestedRect(screen, std::span(chain).first(1)), {520.0f, 20.0f}, {460.0f, 560.0f});
}

struct HitCase {
  Vec2 point;
  bool inside;
};

TEST(RotatedRect, HitTestFollowsTheRotationAboutThePivot) {
  // A 200 x 20 bar centred on (500, 300), turned 90 degrees: it now stands upright.
  const RotatedRect bar{{{400.0f, 290.0f}, {200.0f, 20.0f}}, {500.0f, 300.0f}, 90.0f};
  // The turned bar covers x 490..510 and y 200..400. No point lies on an edge, so the test leaves
  // open whether an edge counts as inside.
  const HitCase cases[] = {
      {{500.0f, 300.0f}, true},  {{500.0f, 395.0f}, true},
      {{505.0f, 205.0f}, true},  {{590.0f, 300.0f}, false},  // inside the unrotated bar, outside the turned one
      {{500.0f, 405.0f}, false}, {{515.0f, 300.0f}, false},
  };
  for (const HitCase& c : cases)
    EXPECT_EQ(bar.contains(c.point), c.inside) << "point " << c.point.x << ", " << c.point.y;
}

TEST(RotatedRect, PivotAtACornerSwingsTheRectAroundIt) {
  RectLayout layout;
  layout.anchorMin = layout.anchorMax = {0.0f, 0.0f};
  layout.pivot = {0.0f, 0.0f};
  layout.setSizeDelta({100.0f, 10.0f});
  layout.rotationDegrees = 45.0f;
  const RotatedRect rect = layout.computeRotatedRect({{0.0f, 0.0f}, {1000.0f, 1000.0f}});
  // Turned back by 45 degrees, the point lies about 72.1 along the bar and 1.4 across it. The
  // mirrored point (52, 50) would miss, so this also fixes the turn as counter-clockwise.
  EXPECT_TRUE(rect.contains({50.0f, 52.0f}));  // along the 45 degree diagonal
  EXPECT_FALSE(rect.contains({80.0f, 5.0f}));  // where the unturned bar would be
}

}  // namespace
}  // namespace sw
