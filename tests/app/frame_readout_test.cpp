/*
 * Feeds made-up frames to the readout through record(), then checks either the strings that
 * lines() gives back or the elements that addTo() puts in a canvas list. The layout test draws
 * each text with the rasterizer and holds its real width against the rectangle it was given, over
 * several window widths and pixel scales.
 */
#include "app/frame_readout.h"

#include <gtest/gtest.h>

#include <variant>

#include "platform/render/text_rasterizer.h"

namespace sw::app {
namespace {

// The four parts are fixed shares that add up to ms, so one number sets every expected time.
// Shadow calls are one more than scene calls, so swapping the two would show in the text.
FrameParts frame(double ms, int sceneCalls) {
  FrameParts p;
  p.frameMs = ms;
  p.physicsMs = ms * 0.1;
  p.logicMs = ms * 0.2;
  p.drawMs = ms * 0.3;
  p.presentMs = ms * 0.4;
  p.sceneDrawCalls = sceneCalls;
  p.shadowDrawCalls = sceneCalls + 1;
  p.canvasDrawCalls = 3;
  return p;
}

TEST(FrameReadout, TimesAreAveragedAndDrawCallsAreTheLastFrames) {
  FrameReadout readout;
  readout.record(frame(10, 9));
  readout.record(frame(30, 6));
  const auto lines = readout.lines();
  // The mean of 10 and 30 ms is 20 ms, and 1000 / 20 gives 50 fps.
  EXPECT_EQ(lines[0], "50 fps   frame 20.0 ms");
  EXPECT_EQ(lines[1], "physics 2.00  logic 4.00  draw 6.00  present 8.00 ms");
  EXPECT_EQ(lines[2], "draw calls: 6 scene + 7 shadow + 3 canvas");
}

TEST(FrameReadout, OnlyTheLatestHalfSecondCounts) {
  FrameReadout readout;
  // The 30 short frames last 480 ms together. Even one 100 ms frame left among them would lift the
  // mean to 580 / 31, about 18.7 ms.
  for (int i = 0; i < 100; ++i) readout.record(frame(100, 1));
  for (int i = 0; i < 30; ++i) readout.record(frame(16, 2));
  EXPECT_EQ(readout.lines()[0], "62 fps   frame 16.0 ms");
  EXPECT_EQ(FrameReadout{}.lines()[0].substr(0, 5), "0 fps") << "nothing recorded yet";
}

// The width goes to addTo() as it is, while the height is 720 times pixelScale.
struct Screen {
  float width;
  float pixelScale;
};

class FrameReadoutOnScreen : public testing::TestWithParam<Screen> {};

TEST_P(FrameReadoutOnScreen, EveryLineFitsInsideTheStripAndTheStripInsideTheWindow) {
  FrameReadout readout;
  readout.record(frame(1234.5, 12345));  // the longest lines a slow frame gives
  CanvasDrawList list;
  const Screen screen = GetParam();
  readout.addTo(list, Vec2(screen.width, 720.0f * screen.pixelScale), screen.pixelScale);
  TextRasterizer font;
  int texts = 0;
  for (const CanvasDrawList::Element& element : list.elements()) {
    const auto* text = std::get_if<CanvasText>(&element);
    if (!text) continue;
    ++texts;
    EXPECT_LE(text->rectMax.x, screen.width);
    EXPECT_GE(text->rectMin.x, 0.0f);
    const Image drawn = font.rasterize(text->text, text->pixelSize);
    ASSERT_GT(drawn.width, 0) << "the interface font is installed";
    EXPECT_LE(static_cast<float>(drawn.width), text->rectMax.x - text->rectMin.x) << text->text;
    EXPECT_GE(text->pixelSize, 8) << "still readable";
  }
  EXPECT_EQ(texts, 3);
}

INSTANTIATE_TEST_SUITE_P(Widths, FrameReadoutOnScreen,
                         testing::Values(Screen{1280, 1}, Screen{480, 1}, Screen{360, 1}, Screen{720, 2},
                                         Screen{2560, 2}));

}  // namespace
}  // namespace sw::app
