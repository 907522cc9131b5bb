/*
 * Checks both outcomes of NavWorld::bake: unusable settings or geometry give null and a logged
 * reason, and a usable level gives a world whose agents walk up to a static box but not into it.
 * The helpers spoil one value of otherwise default settings or a flat level, so each refusal has a
 * single cause.
 */
#include <gtest/gtest.h>

#include "nav_test_level.h"
#include "platform/core/log.h"
#include "platform/navigation/nav_world.h"

namespace sw {
namespace {

struct BadBake {
  const char* name;
  NavBakeSettings settings;
  NavBakeInput input;
  const char* message;
};

NavBakeSettings withCellSize(float size) {
  NavBakeSettings s;
  s.cellSize = size;
  return s;
}

NavBakeSettings withAgentRadius(float radius) {
  NavBakeSettings s;
  s.agentRadius = radius;
  return s;
}

NavBakeInput withIndices(std::vector<int> indices) {
  NavBakeInput input = test::flatLevel();
  input.indices = std::move(indices);
  return input;
}

TEST(NavBake, RejectsUnusableInputWithAMessageSayingWhatIsWrong) {
  // The two tiny cell sizes hit different limits. At 1e-6 the agent radius spans more than 200
  // cells; at 0.01 that limit is 2 units, which the default radius passes, so the tile count is
  // what refuses it.
  const BadBake cases[] = {
      {"no triangles", {}, withIndices({}), "no ground triangles"},
      {"index past the vertices", {}, withIndices({0, 1, 7}), "index 7 at position 2"},
      {"partial triangle", {}, withIndices({0, 1, 2, 0}), "not a multiple of 3"},
      {"zero cell size", withCellSize(0.0f), test::flatLevel(), "cellSize"},
      {"a millionth cell size", withCellSize(1e-6f), test::flatLevel(), "agentRadius is more than 200 cells"},
      {"a hundredth cell size", withCellSize(0.01f), test::flatLevel(), "tiles are too many"},
      {"zero agent radius", withAgentRadius(0.0f), test::flatLevel(), "agentRadius must be > 0"},
      {"flat obstacle", {}, test::flatLevel({{Vec3(0), Vec3(1, 0, 1), 0}}), "obstacle 0"},
  };
  for (const BadBake& c : cases) {
    SCOPED_TRACE(c.name);
    log::Capture capture;
    EXPECT_EQ(NavWorld::bake(c.settings, c.input), nullptr);
    EXPECT_TRUE(capture.contains(c.message)) << capture.text();
  }
}

TEST(NavBake, AgentsStandOnTheBakedGroundAndNotInsideStaticBoxes) {
  const NavBox box{Vec3(0, 1, 0), Vec3(2, 1, 2), 45.0f};
  auto world = NavWorld::bake({}, test::flatLevel({box}));
  ASSERT_NE(world, nullptr);
  const NavAgentId outside = world->addAgent(Vec3(10, 0.5f, 10), {});
  EXPECT_NEAR(world->position(outside).x, 10.0f, 1e-3f);
  EXPECT_NEAR(world->position(outside).y, 0.0f, 0.15f);
  // A destination inside the box is reachable only up to the carved edge.
  ASSERT_TRUE(world->setDestination(outside, Vec3(0, 0, 0)));
  // Gives the walk up to 600 frames, 10 seconds of simulated time.
  for (int frame = 0; frame < 600 && !world->hasArrived(outside); ++frame) world->update(1.0f / 60.0f);
  ASSERT_TRUE(world->hasArrived(outside));
  EXPECT_FALSE(test::overBox(box, world->position(outside), 0.3f));
  // The turned box's corners lie 2 * sqrt(2), about 2.83, from its centre, so stopping within 3.83
  // means the agent went right up to the box.
  EXPECT_LT(test::horizontalDistance(world->position(outside), Vec3(0)), 2.0f * std::sqrt(2.0f) + 1.0f);
}

}  // namespace
}  // namespace sw
