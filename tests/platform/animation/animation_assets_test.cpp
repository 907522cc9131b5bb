/*
 * Plays the Hammer controller from the asset directory through a ControllerInstance and checks its
 * states, poses and events frame by frame. One RecordingSinks object takes both poses and events,
 * and its updateIndex, advanced by the test loop, stamps each event with its frame. A second test
 * checks which paths the loader refuses.
 */
#include "platform/animation/animation_assets.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/animation/controller_instance.h"
#include "platform/animation/json_cursor.h"
#include "recording_sinks.h"
#include "source_assets.h"

namespace sw {
namespace {

TEST(AnimationAssets, HammerControllerSwingsOnTriggerAndReturnsToIdle) {
  AnimationAssets assets(SW_ASSET_DIR);
  std::shared_ptr<const ControllerDefinition> definition = assets.controller("animation/controllers/Hammer.json");
  ASSERT_EQ(definition->states.size(), 2u);
  EXPECT_EQ(definition->states[0].clip, assets.clip("animation/clips/Idle.json")) << "clips are loaded once";
  EXPECT_TRUE(definition->states[0].clip->loop);
  EXPECT_FALSE(definition->states[1].clip->loop);

  ControllerInstance hammer(definition);
  test::RecordingSinks sinks;
  // A power of two is exact in binary, so 32 frames add up to exactly 0.5 s and the frame numbers
  // below don't drift.
  const float frame = 1.0f / 64.0f;
  for (int i = 0; i < 32; ++i, ++sinks.updateIndex) hammer.update(frame, sinks, sinks);
  EXPECT_EQ(hammer.currentState(), "Idle");
  EXPECT_TRUE(sinks.events.empty());
  ASSERT_EQ(sinks.poses.count("Body/ArmR/Hammer"), 1u);

  hammer.setTrigger("Swing");
  // Restarting the count makes event stamps relative to the first frame of the swing.
  sinks.updateIndex = 0;
  std::vector<std::string> states;
  for (int i = 0; i < 40; ++i, ++sinks.updateIndex) {
    hammer.update(frame, sinks, sinks);
    states.push_back(hammer.currentState());
  }
  // Hit at 0.3 s is passed by the 20th frame of the swing (19/64 < 0.3 <= 20/64).
  EXPECT_THAT(sinks.events, testing::ElementsAre("Hit@19"));
  // 0.5 s of swing is 32 frames; the exit transition fires on the update after the end.
  EXPECT_EQ(states[31], "Swing");
  EXPECT_EQ(states[32], "Idle");
  EXPECT_EQ(states[39], "Idle");
}

TEST(AnimationAssets, MissingFileAndPathsOutsideTheAssetsAreErrors) {
  AnimationAssets assets(SW_ASSET_DIR);
  EXPECT_THROW(
      {
        try {
          assets.clip("animation/clips/Missing.json");
        } catch (const AnimationLoadError& error) {
          EXPECT_THAT(error.what(), testing::EndsWith("/animation/clips/Missing.json: cannot open the file"));
          // Rethrown so that EXPECT_THROW still sees the exception after its text was checked.
          throw;
        }
      },
      AnimationLoadError);
  // One path climbs out with "..", the other is absolute.
  EXPECT_THROW(assets.clip("../CMakeLists.txt"), AnimationLoadError);
  EXPECT_THROW(assets.controller("/etc/passwd"), AnimationLoadError);
}

}  // namespace
}  // namespace sw
