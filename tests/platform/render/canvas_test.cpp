/*
 * Checks the 2D canvas without a window: the geometry of rectangles and aligned text, the grouping
 * of a draw list into runs, and the turning of text into images. Positions have y pointing up. The
 * rasterizer tests judge pictures by size and alpha coverage and not by exact glyph shapes, so
 * they do not hang on one font's outlines.
 */
#include <gtest/gtest.h>

#include "platform/render/canvas_draw_list.h"
#include "platform/render/text_rasterizer.h"

namespace sw {
namespace {

void expectNear(const Vec2& actual, const Vec2& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f);
  EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

TEST(Canvas, RectCornersRotateCounterClockwiseAboutThePivot) {
  // Corners come counter-clockwise from the bottom-left: 0 bottom-left, 1 bottom-right, 2
  // top-right. The pivot is the centre unless set.
  CanvasRect rect;
  rect.centre = {100, 50};
  rect.size = {40, 20};
  auto plain = rectCorners(rect);
  expectNear(plain[0], {80, 40});
  expectNear(plain[2], {120, 60});

  rect.rotationDegrees = 90.0f;
  // Bottom-left lies at (-20, -10) from the centre; a quarter turn makes that (10, -20), hence
  // (110, 30).
  auto aboutCentre = rectCorners(rect);
  expectNear(aboutCentre[0], {110, 30});  // bottom-left swings to the lower right
  expectNear(aboutCentre[2], {90, 70});

  rect.pivot = {0, 0};  // the bottom-left corner stays put
  auto aboutCorner = rectCorners(rect);
  // The bottom-right corner, 40 to the right of the pivot, turns to 40 above it: (80, 80).
  expectNear(aboutCorner[0], {80, 40});
  expectNear(aboutCorner[1], {80, 80});
}

TEST(Canvas, TextAlignsInsideItsRectangle) {
  struct Case {
    HorizontalAlign horizontal;
    VerticalAlign vertical;
    Vec2 origin;
  };
  const Case cases[] = {{HorizontalAlign::Left, VerticalAlign::Bottom, {10, 20}},
                        {HorizontalAlign::Centre, VerticalAlign::Middle, {55, 60}},
                        {HorizontalAlign::Right, VerticalAlign::Top, {100, 100}}};
  for (const Case& c : cases) {
    CanvasText text;
    text.rectMin = {10, 20};
    text.rectMax = {210, 140};
    text.horizontal = c.horizontal;
    text.vertical = c.vertical;
    // The text is 110 by 40 in a rectangle of 200 by 120. Centred, it starts at 10 + 90 / 2 = 55
    // and 20 + 80 / 2 = 60; right and top give 210 - 110 and 140 - 40.
    expectNear(alignedTextOrigin(text, {110, 40}), c.origin);
  }
}

TEST(Canvas, ConsecutiveRectsShareARunAndEachTextHasItsOwn) {
  CanvasDrawList canvas;
  canvas.addRectCorners({0, 0}, {10, 10}, {1, 0, 0});
  canvas.addRectCorners({20, 0}, {30, 10}, {0, 1, 0}, 3.0f);
  canvas.addText({"Lap 1", 24, {}, {0, 0}, {100, 30}});
  canvas.addText({"", 24, {}, {0, 0}, {100, 30}});  // nothing to draw
  canvas.addRectCorners({0, 40}, {10, 50}, {0, 0, 1});
  canvas.addText({"Lap 2", 24, {}, {0, 0}, {100, 30}});
  auto runs = canvasRuns(canvas);
  ASSERT_EQ(runs.size(), 4u);
  EXPECT_FALSE(runs[0].text);
  EXPECT_EQ(runs[0].count, 2u);
  EXPECT_TRUE(runs[1].text);
  // Run indices count every item added, so the empty text takes index 3 although it gets no run,
  // and the blue rectangle is item 4.
  EXPECT_EQ(runs[2].first, 4u);
  EXPECT_TRUE(runs[3].text);
}

TEST(TextRasterizer, DrawsGlyphCoverageThatGrowsWithSize) {
  TextRasterizer rasterizer;
  Image small = rasterizer.rasterize("Finish!", 20);
  Image large = rasterizer.rasterize("Finish!", 40);
  ASSERT_GT(small.width, 0);
  EXPECT_GT(large.width, small.width * 3 / 2);
  EXPECT_GT(large.height, small.height * 3 / 2);
  int covered = 0;
  // Alpha is the fourth byte of each pixel, so the scan starts at 3 and steps by 4.
  for (std::size_t i = 3; i < small.rgba.size(); i += 4) covered += small.rgba[i] > 128;
  EXPECT_GT(covered, 20);
  EXPECT_LT(covered, small.width * small.height / 2);
  EXPECT_EQ(rasterizer.rasterize("", 20).width, 0);
}

TEST(TextRasterizer, AnOutlineGrowsTheImageAndCoversTheGlyphsAndTheirSurroundings) {
  TextRasterizer rasterizer;
  Image plain = rasterizer.rasterize("Level 7", 30);
  Image ring = rasterizer.rasterize("Level 7", 30, 3);
  ASSERT_GT(plain.width, 0);
  // Three pixels of outline on each side add six to both dimensions.
  ASSERT_EQ(ring.width, plain.width + 6);
  ASSERT_EQ(ring.height, plain.height + 6);
  const auto alpha = [](const Image& image, int x, int y) { return image.pixel(x, y)[3]; };
  int glyph = 0, uncovered = 0, around = 0;
  for (int y = 0; y < plain.height; ++y)
    for (int x = 0; x < plain.width; ++x) {
      // Counts only nearly solid glyph pixels here and fully clear ones below; the soft edges
      // between fall in neither group.
      if (alpha(plain, x, y) > 200) {
        ++glyph;
        // The plain text lies at (3, 3) inside the outlined one, which covers it whole.
        uncovered += alpha(ring, x + 3, y + 3) < 200;
      } else if (alpha(plain, x, y) == 0 && alpha(ring, x + 3, y + 3) > 200) {
        ++around;
      }
    }
  EXPECT_GT(glyph, 50);
  EXPECT_EQ(uncovered, 0);
  EXPECT_GT(around, glyph / 2) << "the ring reaches past the glyphs' edges";
  // Outlines of other widths are rasterised apart; the plain text is unchanged by them.
  EXPECT_EQ(rasterizer.rasterize("Level 7", 30, 1).width, plain.width + 2);
  // The same rasterizer has drawn outlined versions in between, so this would catch one result
  // being returned for another.
  EXPECT_EQ(rasterizer.rasterize("Level 7", 30).rgba, plain.rgba);
}

TEST(TextRasterizer, MissingFontIsReportedNotFatal) {
  // Construction succeeds even so; the failure shows as an image of zero width.
  TextRasterizer rasterizer("/nonexistent/font.ttf");
  EXPECT_EQ(rasterizer.rasterize("x", 20).width, 0);
}

}  // namespace
}  // namespace sw
