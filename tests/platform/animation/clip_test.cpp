/*
 * Samples object tracks at chosen times and checks the resulting LocalPose: interpolation between
 * keys, held values outside them and empty channels. Rotations are compared by the absolute dot
 * product, since q and -q are the same rotation.
 */
#include "platform/animation/clip.h"

#include <gtest/gtest.h>

#include "approx.h"

namespace sw {
namespace {

ObjectTrack armTrack() {
  ObjectTrack track;
  track.path = "Body/Arm";
  // Position keys span 1 to 3 s and rotation keys 0 to 2 s, so one sample time can lie inside one
  // channel and outside the other.
  track.position = {{1.0f, Vec3(0, 0, 0)}, {3.0f, Vec3(2, 4, -6)}};
  track.rotation = {{0.0f, quatFromEuler({0, 0, 0})}, {2.0f, quatFromEuler({0, 90, 0})}};
  return track;
}

struct SampleCase {
  float time;
  Vec3 position;
  Vec3 rotationEuler;
};

class SampleTrackTest : public testing::TestWithParam<SampleCase> {};

TEST_P(SampleTrackTest, InterpolatesBetweenKeysAndHoldsOutside) {
  const SampleCase& c = GetParam();
  LocalPose pose = sampleTrack(armTrack(), c.time);
  ASSERT_TRUE(pose.position && pose.rotation);
  EXPECT_THAT(*pose.position, ApproxEq(c.position)) << pose.position->x << " " << pose.position->y;
  Quat expected = quatFromEuler(c.rotationEuler);
  EXPECT_NEAR(std::abs(glm::dot(*pose.rotation, expected)), 1.0f, 1e-5f) << "at " << c.time;
  EXPECT_FALSE(pose.scale) << "an unanimated channel stays empty";
}

// At 1.5 s position is (1.5 - 1) / 2 = 0.25 of the way, giving (0.5, 1, -1.5), while rotation is
// at 1.5 / 2 = 0.75, giving 67.5 degrees.
INSTANTIATE_TEST_SUITE_P(Times, SampleTrackTest,
                         testing::Values(SampleCase{0.0f, {0, 0, 0}, {0, 0, 0}},  // before the first position key
                                         SampleCase{1.5f, {0.5f, 1, -1.5f}, {0, 67.5f, 0}},  // quarter / three quarters
                                         SampleCase{2.0f, {1, 2, -3}, {0, 90, 0}},    // halfway / last rotation key
                                         SampleCase{5.0f, {2, 4, -6}, {0, 90, 0}}));  // after the last keys

TEST(SampleTrack, SlerpKeepsUnitLengthAndTakesTheShortWay) {
  ObjectTrack track;
  // The short way from 350 to 10 degrees is 20 degrees through 0. Going the long way would put the
  // midpoint at 180.
  track.rotation = {{0.0f, quatFromEuler({0, 350, 0})}, {1.0f, quatFromEuler({0, 10, 0})}};
  Quat mid = *sampleTrack(track, 0.5f).rotation;
  EXPECT_NEAR(glm::length(mid), 1.0f, 1e-5f);
  EXPECT_NEAR(std::abs(glm::dot(mid, quatFromEuler({0, 0, 0}))), 1.0f, 1e-5f);
}

}  // namespace
}  // namespace sw
