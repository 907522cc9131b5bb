#include "platform/render/dynamic_resolution.h"

#include <gtest/gtest.h>

#include <vector>

namespace sw {
namespace {

// A machine whose frame costs `fullScaleMs` at full scale, and in proportion to the pixels below it,
// run for `frames`; the scale of every frame.
std::vector<float> run(DynamicResolution& resolution, double fullScaleMs, int frames) {
  std::vector<float> scales;
  for (int i = 0; i < frames; ++i) {
    const float s = resolution.scale();
    scales.push_back(s);
    resolution.update(fullScaleMs * 1e-3 * s * s);
  }
  return scales;
}

int framesBelowFull(const std::vector<float>& scales) {
  int n = 0;
  for (float s : scales) n += s < 1.0f;
  return n;
}

TEST(DynamicResolution, FramesWithinTheBudgetStayAtFullScale) {
  DynamicResolution resolution;
  for (double ms : {5.0, 12.0, 16.7, 18.0}) {  // 18 ms is within the slack over the budget
    const std::vector<float> scales = run(resolution, ms, 2000);
    EXPECT_EQ(framesBelowFull(scales), 0) << ms << " ms";
  }
}

// Over the budget it steps down a window at a time, never below the lowest scale.
TEST(DynamicResolution, FramesOverTheBudgetStepDownToTheLowest) {
  DynamicResolution resolution;
  const std::vector<float> scales = run(resolution, 150.0, 200);  // a software rasteriser in a browser
  EXPECT_EQ(scales[29], 1.0f);
  EXPECT_EQ(scales[30], 0.75f);
  EXPECT_EQ(scales[60], 0.5f);
  EXPECT_EQ(scales.back(), 0.5f);
}

// A frame of 25 ms fits at 0.75 (14 ms) but not at 1: the scale settles there and tries full
// scale again now and then, each failed try twice as long after the one before.
TEST(DynamicResolution, SettlesWhereFramesFitAndTriesFullScaleAtGrowingGaps) {
  DynamicResolution resolution;
  const std::vector<float> scales = run(resolution, 25.0, 3000);
  std::vector<int> tries;
  for (std::size_t i = 1; i < scales.size(); ++i)
    if (scales[i] == 1.0f && scales[i - 1] < 1.0f) tries.push_back(static_cast<int>(i));
  for (std::size_t i = 100; i < scales.size(); ++i) EXPECT_GE(scales[i], 0.75f) << i;
  ASSERT_GE(tries.size(), 3u);
  EXPECT_GT(tries[2] - tries[1], tries[1] - tries[0]) << "the gaps grow";
  EXPECT_GT(framesBelowFull(scales), 2700);
}

// A machine that was busy for a while and is quiet again comes back to full scale.
TEST(DynamicResolution, ComesBackToFullScaleOnceFramesFitAgain) {
  DynamicResolution resolution;
  run(resolution, 40.0, 600);
  ASSERT_EQ(resolution.scale(), 0.5f);
  const std::vector<float> quiet = run(resolution, 10.0, 1200);
  EXPECT_EQ(quiet.back(), 1.0f);
  EXPECT_LT(framesBelowFull(quiet), 700);
}

// A level loading is a long gap between two frames, not a slow frame.
TEST(DynamicResolution, LongGapsBetweenFramesAreLeftOut) {
  DynamicResolution resolution;
  for (int i = 0; i < 100; ++i) {
    resolution.update(0.010);
    resolution.update(1.5);
  }
  EXPECT_EQ(resolution.scale(), 1.0f);
}

}  // namespace
}  // namespace sw
