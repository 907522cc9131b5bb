/*
 * Bakes a navmesh over a small flat level in each test, steps the simulation by hand and checks
 * where the agents went. The usual order is bake, add agents, set destinations, then update, since
 * agents walk only inside update. Callbacks run after each frame collect extremes such as top
 * speed, sideways deviation and closest approach, which the end state alone would not show. Tests
 * that loop over cases either bake a new world per case or remove their agent, so no case meets
 * leftovers of the one before.
 */
#include "platform/navigation/nav_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

#include "nav_test_level.h"

namespace sw {
namespace {

constexpr float kDt = 1.0f / 60.0f;
// 1800 frames of 1/60 s give 30 s of simulated time. The longest walk below is 56.6 units at speed
// 8 and acceleration 2, about 11 s with braking at the same rate, so there is ample room before a
// timeout.
constexpr int kFrameBudget = 60 * 30;

class NavWorldTest : public ::testing::Test {
protected:
  // Each call replaces the previous world, and with it the agents and obstacles whose ids were
  // given out there.
  void bake(std::vector<NavBox> boxes = {}) {
    world = NavWorld::bake({}, test::flatLevel(std::move(boxes)));
    ASSERT_NE(world, nullptr);
  }

  // Updates until every agent has arrived; `eachFrame` sees the world after every update. False on timeout.
  bool runUntilArrived(std::initializer_list<NavAgentId> ids, const std::function<void(int)>& eachFrame = {}) {
    // The update comes before the check, so at least one runs even if the agents are already
    // there, and the callback also sees the frame in which the last one arrives.
    for (int frame = 0; frame < kFrameBudget; ++frame) {
      world->update(kDt);
      if (eachFrame) eachFrame(frame);
      if (std::all_of(ids.begin(), ids.end(), [&](NavAgentId id) { return world->hasArrived(id); })) return true;
    }
    return false;
  }

  // Steps a fixed time without looking at arrival: run(60) is one second.
  void run(int frames) {
    for (int i = 0; i < frames; ++i) world->update(kDt);
  }

  std::unique_ptr<NavWorld> world;
};

struct WalkCase {
  const char* name;
  Vec3 start;
  Vec3 destination;
  float speed;
  float acceleration;
  float stoppingDistance;
};

TEST_F(NavWorldTest, AgentArrivesAtItsDestinationAndStandsStill) {
  bake();
  // The cases differ in how much room there is to speed up and brake. The hop is only 0.36 long,
  // while reaching 3.5 at acceleration 8 would take 0.77. The weak brakes need 8 * 8 / (2 * 2) =
  // 16 units to stop from full speed, so braking must begin long before the goal.
  const WalkCase cases[] = {
      {"typical walk", {-10, 0, -5}, {12, 0, 8}, 3.5f, 8.0f, 0.0f},
      {"destination given at the agent's height", {0, 0, 10}, {-8, 1.0f, 15}, 3.5f, 8.0f, 0.0f},
      {"short hop", {0, 0, 0}, {0.3f, 0, 0.2f}, 3.5f, 8.0f, 0.0f},
      {"fast with weak brakes", {-20, 0, 20}, {20, 0, -20}, 8.0f, 2.0f, 0.0f},
      {"stopping distance", {5, 0, 5}, {5, 0, -5}, 6.0f, 30.0f, 1.5f},
  };
  for (const WalkCase& c : cases) {
    SCOPED_TRACE(c.name);
    NavAgentParams params;
    params.speed = c.speed;
    params.acceleration = c.acceleration;
    params.stoppingDistance = c.stoppingDistance;
    const NavAgentId agent = world->addAgent(c.start, params);
    ASSERT_TRUE(world->setDestination(agent, c.destination));
    // The path is looked at after one update, not straight after setDestination. Even on the short
    // hop there is distance left at that point.
    world->update(kDt);
    EXPECT_TRUE(world->hasPath(agent));
    EXPECT_GT(world->remainingDistance(agent), 0.0f);

    float maxSpeed = 0.0f;
    ASSERT_TRUE(
        runUntilArrived({agent}, [&](int) { maxSpeed = std::max(maxSpeed, glm::length(world->velocity(agent))); }));
    EXPECT_LE(maxSpeed, c.speed + 1e-3f);
    const Vec3 arrivedAt = world->position(agent);
    // With a stopping distance of 1.5, the walk from z = 5 to z = -5 should end near z = -3.5.
    // Height is ignored, so the destination given at y = 1 counts as reached from the floor.
    EXPECT_NEAR(test::horizontalDistance(arrivedAt, c.destination), c.stoppingDistance, 0.1f);
    // Compared exactly: on arrival the velocity and the remaining distance must become zero, not
    // merely small.
    EXPECT_EQ(world->velocity(agent), Vec3(0.0f));
    EXPECT_EQ(world->remainingDistance(agent), 0.0f);

    run(120);
    EXPECT_LT(glm::length(world->position(agent) - arrivedAt), 1e-5f) << "drifted after arriving";
    EXPECT_EQ(world->velocity(agent), Vec3(0.0f));
    // The cases share one world, and an agent left standing could get in the way of the next walk.
    world->removeAgent(agent);
  }
}

enum class ObstacleTiming { Baked, AddedWhileWalking, AddedThenRemoved };

TEST_F(NavWorldTest, AgentsWalkAroundObstaclesAndThroughRemovedOnes) {
  // Turned by 30 degrees, the box reaches 1.5 * sin 30 + 3 * cos 30 = 3.35 to either side of the
  // line z = 0. Any way round it therefore deviates by more than the 2.0 asked for below.
  const NavBox box{Vec3(0, 1, 0), Vec3(1.5f, 1, 3), 30.0f};
  const struct {
    const char* name;
    ObstacleTiming timing;
  } cases[] = {
      {"baked box", ObstacleTiming::Baked},
      {"box added while walking", ObstacleTiming::AddedWhileWalking},
      {"box added then removed", ObstacleTiming::AddedThenRemoved},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bake(c.timing == ObstacleTiming::Baked ? std::vector<NavBox>{box} : std::vector<NavBox>{});
    const Vec3 start(-12, 0, 0);
    const Vec3 destination(12, 0, 0);
    const NavAgentId agent = world->addAgent(start, {});
    ASSERT_TRUE(world->setDestination(agent, destination));
    NavObstacleId obstacle = kInvalidNavId;
    if (c.timing != ObstacleTiming::Baked) {
      // Half a second gets the agent moving with the box spot still ahead, so the new obstacle has
      // to change a path already being walked.
      run(30);
      // Walking the straight line, heading for the box.
      ASSERT_LT(std::fabs(world->position(agent).z), 1e-3f);
      obstacle = world->addBoxObstacle(box.centre, box.halfExtents, box.yawDegrees);
      ASSERT_NE(obstacle, kInvalidNavId);
    }
    if (c.timing == ObstacleTiming::AddedThenRemoved) {
      // A quarter of a second with the box in place, so that the removal has to undo something the
      // world has already seen.
      run(15);
      ASSERT_TRUE(world->removeObstacle(obstacle));
    }

    float deviation = 0.0f;
    bool enteredBox = false;
    ASSERT_TRUE(runUntilArrived({agent}, [&](int) {
      const Vec3 p = world->position(agent);
      deviation = std::max(deviation, std::fabs(p.z));
      // Sampled after each frame, because start and destination lie outside the box whichever way
      // was taken. The margin counts passing closer than 0.25 to a side as entering.
      enteredBox = enteredBox || test::overBox(box, p, 0.25f);
    }));
    EXPECT_LT(test::horizontalDistance(world->position(agent), destination), 0.1f);
    if (c.timing == ObstacleTiming::AddedThenRemoved) {
      EXPECT_TRUE(enteredBox) << "the freed straight line was not taken again";
    } else {
      EXPECT_FALSE(enteredBox);
      EXPECT_GT(deviation, 2.0f);
    }
  }
}

// Something steered by hand (the built-in player) walks to the first turn of the path: round a wall,
// straight on an open floor, and nowhere when the goal is off the mesh.
TEST_F(NavWorldTest, NextCornerTurnsRoundAWallAndGoesStraightOnOpenGround) {
  // The wall covers x from -1 to 1 and z from -6 to 6, so it blocks the direct line at z = 1. The
  // test accepts a turn round either end.
  const NavBox wall{Vec3(0, 1, 0), Vec3(1, 1, 6), 0.0f};
  bake({wall});
  const Vec3 from(-8, 0, 1), to(8, 0, 1);
  const std::optional<Vec3> corner = world->nextCorner(from, to);
  ASSERT_TRUE(corner.has_value());
  EXPECT_GT(std::fabs(corner->z), 6.0f) << "the turn is past the wall's end";
  EXPECT_LT(corner->x, 0.0f) << "and on this side of it";
  // Checks 21 points from the start to the turn, both ends included.
  for (int i = 0; i <= 20; ++i)
    EXPECT_FALSE(test::overBox(wall, from + (*corner - from) * (static_cast<float>(i) / 20), 0.0f))
        << "the way to the turn crosses the wall";

  // This line runs 9 units clear of the wall's end at z = -6, so the first corner is the goal
  // itself.
  const std::optional<Vec3> open = world->nextCorner(Vec3(-8, 0, -15), Vec3(8, 0, -15));
  ASSERT_TRUE(open.has_value());
  EXPECT_LT(test::horizontalDistance(*open, Vec3(8, 0, -15)), 0.1f);

  // The ground ends at x = 30. A goal off the mesh gives no corner, unlike setDestination, which
  // leads to the closest reachable place.
  EXPECT_FALSE(world->nextCorner(from, Vec3(200, 0, 0)).has_value());
}

TEST_F(NavWorldTest, RemovingAnUnknownObstacleIsRefused) {
  bake();
  const NavObstacleId obstacle = world->addBoxObstacle(Vec3(0, 1, 0), Vec3(1), 0.0f);
  ASSERT_NE(obstacle, kInvalidNavId);
  world->update(kDt);
  EXPECT_TRUE(world->removeObstacle(obstacle));
  world->update(kDt);
  EXPECT_FALSE(world->removeObstacle(obstacle));
  // This world has had a single obstacle, so the shifted id names none.
  EXPECT_FALSE(world->removeObstacle(obstacle + 12345));
}

// The larger priority number keeps its line; the smaller one gives way.
struct HeadOnCase {
  const char* name;
  int priorityWest;  // the agent starting in the west
  int priorityEast;
};

TEST_F(NavWorldTest, LowerPriorityAgentsGiveWayHeadOn) {
  const HeadOnCase cases[] = {
      {"west wins", 2, 0},
      {"east wins", 1, 3},
      {"equals share", 1, 1},
  };
  for (const HeadOnCase& c : cases) {
    SCOPED_TRACE(c.name);
    bake();
    NavAgentParams west;
    west.priority = c.priorityWest;
    NavAgentParams east;
    east.priority = c.priorityEast;
    const NavAgentId a = world->addAgent(Vec3(-12, 0, 0), west);
    const NavAgentId b = world->addAgent(Vec3(12, 0, 0), east);
    ASSERT_TRUE(world->setDestination(a, Vec3(12, 0, 0)));
    ASSERT_TRUE(world->setDestination(b, Vec3(-12, 0, 0)));

    float deviationWest = 0.0f;
    float deviationEast = 0.0f;
    // Starts above any distance possible on this ground, whose diagonal is about 85.
    float closest = 100.0f;
    ASSERT_TRUE(runUntilArrived({a, b}, [&](int) {
      deviationWest = std::max(deviationWest, std::fabs(world->position(a).z));
      deviationEast = std::max(deviationEast, std::fabs(world->position(b).z));
      closest = std::min(closest, test::horizontalDistance(world->position(a), world->position(b)));
    }));
    EXPECT_GT(closest, 0.8f) << "the agents ran into each other";
    if (c.priorityWest == c.priorityEast) {
      EXPECT_GT(deviationWest, 0.2f);
      EXPECT_GT(deviationEast, 0.2f);
    } else {
      // In the case of 2 against 0 the low side is the eastern agent: it must swing out by more
      // than 0.6 while the western one stays within 0.1 of the line.
      const float low = c.priorityWest < c.priorityEast ? deviationWest : deviationEast;
      const float high = c.priorityWest < c.priorityEast ? deviationEast : deviationWest;
      EXPECT_GT(low, 0.6f);
      EXPECT_GT(low, 3.0f * high);
      EXPECT_LT(high, 0.1f);
    }
  }
}

TEST_F(NavWorldTest, StoppedAgentStandsStillAndLaterFinishesTheSameWalk) {
  bake();
  const Vec3 destination(10, 0, 3);
  const NavAgentId agent = world->addAgent(Vec3(-10, 0, 3), {});
  ASSERT_TRUE(world->setDestination(agent, destination));
  run(60);
  world->setStopped(agent, true);
  // Read right after stopping, with no update between, so the exact comparison below also rules
  // out coasting for a few frames.
  const Vec3 stoppedAt = world->position(agent);
  run(60);
  EXPECT_EQ(world->position(agent), stoppedAt);
  EXPECT_EQ(world->velocity(agent), Vec3(0.0f));
  EXPECT_TRUE(world->hasPath(agent));
  world->setStopped(agent, false);
  ASSERT_TRUE(runUntilArrived({agent}));
  EXPECT_LT(test::horizontalDistance(world->position(agent), destination), 0.1f);
}

TEST_F(NavWorldTest, DisabledAgentKeepsItsPlaceAndComesBackNotStopped) {
  bake();
  const NavAgentId agent = world->addAgent(Vec3(-10, 0, -3), {});
  ASSERT_TRUE(world->setDestination(agent, Vec3(10, 0, -3)));
  run(45);
  world->setStopped(agent, true);
  // Disabled while stopped, to show that enabling it again clears the stop as well.
  world->setEnabled(agent, false);
  const Vec3 leftAt = world->position(agent);
  EXPECT_GT(leftAt.x, -9.0f) << "the agent had not started walking";
  // Another agent walking through the spot must not meet a ghost there.
  const NavAgentId other = world->addAgent(leftAt + Vec3(-3, 0, 0), {});
  // The other agent's line runs 3 units to each side of the disabled one and straight through it,
  // so any avoidance would show as a change in z.
  ASSERT_TRUE(world->setDestination(other, leftAt + Vec3(3, 0, 0)));
  float otherDeviation = 0.0f;
  ASSERT_TRUE(runUntilArrived({other}, [&](int) {
    otherDeviation = std::max(otherDeviation, std::fabs(world->position(other).z - leftAt.z));
  }));
  EXPECT_LT(otherDeviation, 1e-3f);
  EXPECT_FALSE(world->enabled(agent));
  EXPECT_EQ(world->position(agent), leftAt);
  EXPECT_EQ(world->velocity(agent), Vec3(0.0f));

  world->removeAgent(other);
  world->setEnabled(agent, true);
  EXPECT_TRUE(world->enabled(agent));
  EXPECT_FALSE(world->stopped(agent));
  EXPECT_LT(test::horizontalDistance(world->position(agent), leftAt), 1e-3f);
  const Vec3 destination(0, 0, 8);
  ASSERT_TRUE(world->setDestination(agent, destination));
  ASSERT_TRUE(runUntilArrived({agent}));
  EXPECT_LT(test::horizontalDistance(world->position(agent), destination), 0.1f);
}

TEST_F(NavWorldTest, WarpTeleportsAndKeepsTheDestination) {
  bake();
  const Vec3 destination(-5, 0, -5);
  const NavAgentId agent = world->addAgent(Vec3(15, 0, 15), {});
  ASSERT_TRUE(world->setDestination(agent, destination));
  run(10);
  // The warp takes effect without an update: position and velocity are checked at once. The
  // destination is not set again, so the later arrival proves that it was kept.
  world->warp(agent, Vec3(5, 0.5f, 5));
  EXPECT_LT(test::horizontalDistance(world->position(agent), Vec3(5, 0, 5)), 1e-3f);
  EXPECT_EQ(world->velocity(agent), Vec3(0.0f));
  ASSERT_TRUE(runUntilArrived({agent}));
  EXPECT_LT(test::horizontalDistance(world->position(agent), destination), 0.1f);
}

TEST_F(NavWorldTest, UnreachableDestinationLeadsAsCloseAsTheNavmeshAllows) {
  // Walls around an island centred on `island`: inner half size 3, outer half size 4.
  const Vec3 island(10, 0, 10);
  // Each wall is 1 thick and runs the full outer length of 8, so the four overlap at the corners
  // and leave no gap.
  bake({{island + Vec3(0, 1, 3.5f), Vec3(4, 1, 0.5f), 0.0f},
        {island + Vec3(0, 1, -3.5f), Vec3(4, 1, 0.5f), 0.0f},
        {island + Vec3(3.5f, 1, 0), Vec3(0.5f, 1, 4), 0.0f},
        {island + Vec3(-3.5f, 1, 0), Vec3(0.5f, 1, 4), 0.0f}});
  const NavAgentId agent = world->addAgent(Vec3(-10, 0, -10), {});
  ASSERT_TRUE(world->setDestination(agent, island));
  ASSERT_TRUE(runUntilArrived({agent}));
  const float distance = test::horizontalDistance(world->position(agent), island);
  EXPECT_GT(distance, 4.0f) << "walked through the walls";
  // An outer corner of the ring is 5.66 from the island's centre, so stopping at a corner would
  // fail; the agent has to end up facing the side of a wall.
  EXPECT_LT(distance, 5.5f) << "stopped far from the walls";
  EXPECT_EQ(world->velocity(agent), Vec3(0.0f));
}

}  // namespace
}  // namespace sw
