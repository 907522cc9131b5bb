/*
 * Checks the text of the readout by recording made-up frames and comparing the lines it returns. A
 * helper splits one frame time into fixed shares, so the expected averages can be worked out by
 * hand.
 */
#include "app/frame_readout.h"

#include <gtest/gtest.h>

namespace sw::app {
namespace {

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
  // The mean of 10 and 30 ms is 20 ms, hence 1000 / 20 = 50 fps; physics gets a tenth, 2.00 ms.
  EXPECT_EQ(lines[0], "50 fps   frame 20.0 ms");
  EXPECT_EQ(lines[1], "physics 2.00  logic 4.00  draw 6.00  present 8.00 ms");
  EXPECT_EQ(lines[2], "draw calls: 6 scene + 7 shadow + 3 canvas");
}

TEST(FrameReadout, OnlyTheLatestHalfSecondCounts) {
  FrameReadout readout;
  for (int i = 0; i < 100; ++i) readout.record(frame(100, 1));
  // These 30 frames fill 480 ms. One 100 ms frame still counted would lift the average to about
  // 18.7 ms.
  for (int i = 0; i < 30; ++i) readout.record(frame(16, 2));
  EXPECT_EQ(readout.lines()[0], "62 fps   frame 16.0 ms");
  EXPECT_EQ(FrameReadout{}.lines()[0].substr(0, 5), "0 fps") << "nothing recorded yet";
}

}  // namespace
}  // namespace sw::app
