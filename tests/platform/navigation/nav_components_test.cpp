/*
 * Runs the navigation components inside a real engine and scene: walking, obstacles, avoidance
 * between agents, disabling, snapping and loading from a scene file. A test places ground, bakes,
 * gives agents destinations and then steps the engine at a fixed 60 frames a second while it
 * samples their transforms. The bake must come before any destination, but agents may be added on
 * either side of it. Tests with several cases either replace the scene or destroy the walker
 * between them, so that nothing carries over.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>

#include "nav_test_level.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/data/scene_file.h"
#include "platform/navigation/nav_agent.h"
#include "platform/navigation/nav_area.h"
#include "platform/navigation/nav_obstacle.h"
#include "platform/navigation/nav_world_box.h"
#include "platform/navigation/navigation_system.h"
#include "platform/navigation/navigation_types.h"

namespace sw {
namespace {

constexpr double kDt = 1.0 / 60.0;
// 1800 frames, 30 seconds of simulated time, before a walk counts as failed.
constexpr int kFrameBudget = 60 * 30;

class NavComponentsTest : public ::testing::Test {
protected:
  // The component types are registered before any scene text can name them, and a scene is set
  // because the accessors below dereference it.
  NavComponentsTest() {
    registerNavigationTypes();
    engine.setScene(std::make_unique<Scene>("NavTest"));
  }

  // Looked up on every call because some tests replace the scene; a reference kept across setScene
  // would dangle.
  Scene& scene() { return *engine.scene(); }
  NavigationSystem& navigation() { return scene().system<NavigationSystem>(); }

  // A 60 x 0.1 x 60 walkable box whose top face is the plane y = 0.
  void addGround() {
    GameObject* ground = scene().createObject("Ground");
    ground->transform().setPosition(Vec3(0, -0.05f, 0));
    ground->addComponent<NavArea>()->Size = Vec3(60, 0.1f, 60);
  }

  // The scene owns the object and its agent, so the returned pointer is good only until the object
  // is destroyed or the scene replaced.
  NavAgent* addAgent(const std::string& name, const Vec3& position) {
    GameObject* o = scene().createObject(name);
    o->transform().setPosition(position);
    return o->addComponent<NavAgent>();
  }

  // As loading a scene file does.
  void bake() {
    scene().notifySceneLoaded();
    ASSERT_NE(navigation().world(), nullptr);
  }

  void run(int frames) {
    for (int i = 0; i < frames; ++i) engine.frame(kDt);
  }

  // Runs frames until every agent has arrived; `eachFrame` sees the scene after every frame. False on timeout.
  bool runUntilArrived(std::initializer_list<NavAgent*> agents, const std::function<void()>& eachFrame = {}) {
    // A frame always runs before the arrival check, so a destination set just before is acted on
    // first, and eachFrame also sees the frame in which the last agent arrives.
    for (int frame = 0; frame < kFrameBudget; ++frame) {
      engine.frame(kDt);
      if (eachFrame) eachFrame();
      if (std::all_of(agents.begin(), agents.end(), [](NavAgent* a) { return a->hasArrived(); })) return true;
    }
    return false;
  }

  static Vec3 at(const NavAgent* agent) { return agent->transform().position(); }

  Engine engine;
};

// The height is used for the start, the destination and the expected y alike, so any change of y
// during the walk counts as an error.
struct WalkCase {
  const char* name;
  float height;  // of the object's pivot over the ground, kept while walking
  bool updateRotation;
};

TEST_F(NavComponentsTest, AgentWalksToItsDestinationCarryingItsObject) {
  const WalkCase cases[] = {
      {"standing on the ground", 0.0f, true},
      {"pivot a unit above the ground", 1.0f, true},
      {"rotation left alone", 0.0f, false},
  };
  addGround();
  bake();
  for (const WalkCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Added after the bake, the agent has to join the existing world at once: it must be on the
    // navmesh before any frame has run.
    NavAgent* agent = addAgent("Walker", Vec3(-10, c.height, -5));
    agent->UpdateRotation = c.updateRotation;
    const Quat initialRotation = agent->transform().rotation();
    ASSERT_TRUE(agent->onNavMesh());
    const Vec3 destination(12, c.height, 8);
    ASSERT_TRUE(agent->setDestination(destination));

    run(1);
    // Start and goal are sqrt(22² + 13²), about 25.6 units, apart, so one frame of walking leaves
    // well over 20.
    EXPECT_GT(agent->remainingDistance(), 20.0f);
    float heightError = 0.0f;
    // Holds the smallest cosine seen between facing and walking direction. The limit of 0.99 below
    // allows a little over 8 degrees.
    float worstFacing = 1.0f;
    ASSERT_TRUE(runUntilArrived({agent}, [&] {
      heightError = std::max(heightError, std::fabs(at(agent).y - c.height));
      const Vec3 v = agent->velocity();
      // Near standstill the direction of the velocity means little, and dividing by its length
      // could divide by zero, so slow frames are left out.
      if (glm::length(v) > 0.5f)
        worstFacing = std::min(worstFacing, glm::dot(agent->transform().forward(), v / glm::length(v)));
    }));
    EXPECT_LT(test::horizontalDistance(at(agent), destination), 0.1f);
    EXPECT_LT(heightError, 0.02f);
    if (c.updateRotation)
      EXPECT_GT(worstFacing, 0.99f) << "the object did not face where it walked";
    else
      EXPECT_EQ(agent->transform().rotation(), initialRotation);

    const Vec3 arrivedAt = at(agent);
    // One more second of frames shows that arrival is a resting state and not a moment passed
    // through.
    run(60);
    EXPECT_LT(glm::length(at(agent) - arrivedAt), 1e-5f) << "drifted after arriving";
    EXPECT_EQ(agent->velocity(), Vec3(0.0f));
    EXPECT_EQ(agent->remainingDistance(), 0.0f);
    // The next case starts from the same spot, so this walker is removed and a frame run before
    // another is added.
    scene().destroy(&agent->gameObject());
    run(1);
  }
}

// Says when the obstacle takes effect: carved from the start, carved during the walk, or carved
// and then taken away again.
enum class ObstacleLife { OnBeforeTheBake, SwitchedOn, SwitchedOnThenDestroyed };

TEST_F(NavComponentsTest, ObstaclesAreWalkedAroundWhileOn) {
  // Size and scale together make a wall 0.5 wide and 8 long across the walk, along the diagonal x = z.
  const NavBox box{Vec3(0, 1, 0), Vec3(0.25f, 1, 4), 45.0f};
  const struct {
    const char* name;
    ObstacleLife life;
  } cases[] = {{"on before the bake", ObstacleLife::OnBeforeTheBake},
               {"switched on mid-walk", ObstacleLife::SwitchedOn},
               {"switched on, then destroyed", ObstacleLife::SwitchedOnThenDestroyed}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new scene drops the ground, obstacle and walker of the case before, along with the world
    // baked from them.
    engine.setScene(std::make_unique<Scene>("NavTest"));
    addGround();
    GameObject* block = scene().createObject("Block");
    block->transform().setPosition(box.centre);
    block->transform().setEulerAngles(Vec3(0, box.yawDegrees, 0));
    block->transform().setLocalScale(Vec3(2));
    auto* obstacle = block->addComponent<NavObstacle>();
    // Size is the full extent in local units. Doubled by the scale it is 0.5 x 2 x 8, whose halves
    // are the half extents (0.25, 1, 4) of the box above.
    obstacle->Size = Vec3(0.25f, 1, 4);
    // Set before the bake, so the two later cases start with open ground and a straight path.
    obstacle->setEnabled(c.life == ObstacleLife::OnBeforeTheBake);
    const Vec3 destination(12, 0, 0);
    NavAgent* agent = addAgent("Walker", Vec3(-12, 0, 0));
    bake();
    ASSERT_TRUE(agent->setDestination(destination));
    if (c.life != ObstacleLife::OnBeforeTheBake) {
      // Half a second in, the walker must still be on the line z = 0; otherwise a later detour
      // could not be put down to the obstacle.
      run(30);
      ASSERT_LT(std::fabs(at(agent).z), 1e-3f) << "not on the straight line towards the box";
      obstacle->setEnabled(true);
    }
    if (c.life == ObstacleLife::SwitchedOnThenDestroyed) {
      // The obstacle stays on for a quarter of a second, giving the walker frames in which to
      // react, before its component is destroyed and the block left in place.
      run(15);
      scene().destroy(obstacle);
    }

    float deviation = 0.0f;
    bool enteredBox = false;
    ASSERT_TRUE(runUntilArrived({agent}, [&] {
      deviation = std::max(deviation, std::fabs(at(agent).z));
      enteredBox = enteredBox || test::overBox(box, at(agent), 0.25f);
    }));
    EXPECT_LT(test::horizontalDistance(at(agent), destination), 0.1f);
    if (c.life == ObstacleLife::SwitchedOnThenDestroyed) {
      // Walking over the former footprint is the proof that the ground was given back, as the
      // obstacle no longer exists.
      EXPECT_TRUE(enteredBox) << "the freed straight line was not taken again";
    } else {
      EXPECT_FALSE(enteredBox);
      // The wall reaches 4 * sin(45°), about 2.83, to each side of the line, so passing round an
      // end takes the walker well past 2.
      EXPECT_GT(deviation, 2.0f);
    }
  }
}

TEST_F(NavComponentsTest, BoxesArePlacedByTheirObjectsWorldTransform) {
  GameObject* parent = scene().createObject("Parent");
  parent->transform().setPosition(Vec3(10, 0, 0));
  parent->transform().setEulerAngles(Vec3(0, 90, 0));
  parent->transform().setLocalScale(Vec3(2));
  GameObject* child = scene().createObject("Child", parent);
  child->transform().setLocalPosition(Vec3(1, 0, 0));
  // The yaws of child and parent add up to the expected 30 + 90 = 120 degrees.
  child->transform().setLocalEulerAngles(Vec3(0, 30, 0));
  child->transform().setLocalScale(Vec3(1, 1, 0.5f));
  GameObject* pitched = scene().createObject("Pitched");
  pitched->transform().setEulerAngles(Vec3(90, 40, 0));
  const struct {
    const char* name;
    GameObject* object;
    Vec3 center;
    NavBox expected;
  } cases[] = {
      // Centre (0, 0, 1) -> child scale (0, 0, 0.5) -> turn 30 (0.25, 0, 0.433) -> + (1, 0, 0) -> parent scale 2
      // (2.5, 0, 0.866) -> turn 90 (0.866, 0, -2.5) -> + (10, 0, 0).
      {"child of a turned, scaled parent", child, Vec3(0, 0, 1), {Vec3(10.866f, 0, -2.5f), Vec3(1, 2, 2), 120.0f}},
      // Pitch and roll are dropped: the yaw is read off the right axis when forward points up or down.
      {"tipped forward onto its face", pitched, Vec3(0), {Vec3(0), Vec3(0.5f, 1, 2), 40.0f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // For the child, the size (1, 2, 4) times its scale (1, 1, 0.5) and the parent's 2 is (2, 4,
    // 4), so the half extents are (1, 2, 2). The unscaled object simply gets half the size.
    const NavBox box = worldNavBox(c.object->transform(), Vec3(1, 2, 4), c.center);
    EXPECT_LT(glm::length(box.centre - c.expected.centre), 1e-3f);
    EXPECT_LT(glm::length(box.halfExtents - c.expected.halfExtents), 1e-3f);
    // Both yaws are wrapped first, so that equal turns written differently, such as 120 and -240,
    // compare as the same.
    EXPECT_NEAR(wrapDegrees(box.yawDegrees), wrapDegrees(c.expected.yawDegrees), 1e-2f);
  }
}

TEST_F(NavComponentsTest, LowerPriorityAgentGivesWayHeadOn) {
  const struct {
    const char* name;
    int raiseWest;  // slot numbers the game adds to the default priority after creation
    int raiseEast;
  } cases[] = {{"west raised higher", 3, 1}, {"east raised higher", 0, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine.setScene(std::make_unique<Scene>("NavTest"));
    addGround();
    NavAgent* west = addAgent("West", Vec3(-12, 0, 0));
    NavAgent* east = addAgent("East", Vec3(12, 0, 0));
    bake();
    run(1);
    // The raise is added to the priority the agent already has, so the comparison below holds for
    // any default the two agents share.
    west->setAvoidancePriority(west->avoidancePriority() + c.raiseWest);
    east->setAvoidancePriority(east->avoidancePriority() + c.raiseEast);
    // The agents swap places along the same line z = 0, so neither side is favoured and they would
    // meet near x = 0 if nobody gave way.
    ASSERT_TRUE(west->setDestination(Vec3(12, 0, 0)));
    ASSERT_TRUE(east->setDestination(Vec3(-12, 0, 0)));

    float deviationWest = 0.0f;
    float deviationEast = 0.0f;
    // Starts above the initial distance of 24, so the first frame already replaces it.
    float closest = 100.0f;
    ASSERT_TRUE(runUntilArrived({west, east}, [&] {
      deviationWest = std::max(deviationWest, std::fabs(at(west).z));
      deviationEast = std::max(deviationEast, std::fabs(at(east).z));
      closest = std::min(closest, test::horizontalDistance(at(west), at(east)));
    }));
    EXPECT_GT(closest, 0.8f) << "the agents ran into each other";
    // The greater number has the right of way, so the agent raised less is the one expected to
    // step aside.
    const bool westWins = c.raiseWest > c.raiseEast;
    const float low = westWins ? deviationEast : deviationWest;
    const float high = westWins ? deviationWest : deviationEast;
    EXPECT_GT(low, 0.6f);
    // The yielding agent must do most of the avoiding: if it swerves by 0.9, the other may leave
    // the line by less than 0.3.
    EXPECT_GT(low, 3.0f * high);
  }
}

TEST_F(NavComponentsTest, DisabledAgentKeepsItsPlaceAndComesBackNotStopped) {
  addGround();
  NavAgent* agent = addAgent("Walker", Vec3(-10, 0, -3));
  bake();
  ASSERT_TRUE(agent->setDestination(Vec3(10, 0, -3)));
  run(45);
  // Stopped before it is disabled, so that enabling it again can be seen to clear the stop.
  agent->setStopped(true);
  agent->setEnabled(false);
  const Vec3 leftAt = at(agent);
  EXPECT_GT(leftAt.x, -9.0f) << "the agent had not started walking";
  run(30);
  EXPECT_FALSE(agent->onNavMesh());
  // Compared exactly, because a disabled agent must not write to its transform at all.
  EXPECT_EQ(at(agent), leftAt);
  EXPECT_EQ(agent->velocity(), Vec3(0.0f));
  EXPECT_FALSE(agent->setDestination(Vec3(0, 0, 0))) << "a disabled agent took a destination";

  agent->setEnabled(true);
  EXPECT_TRUE(agent->onNavMesh());
  EXPECT_FALSE(agent->isStopped());
  // The stop is already cleared, so standing still for this second can only mean that the old
  // destination is gone.
  run(60);
  EXPECT_LT(test::horizontalDistance(at(agent), leftAt), 1e-3f) << "walked on to the destination dropped on disable";
  const Vec3 destination(0, 0, 8);
  // Setting a new destination shows that the agent that came back still walks.
  ASSERT_TRUE(agent->setDestination(destination));
  ASSERT_TRUE(runUntilArrived({agent}));
  EXPECT_LT(test::horizontalDistance(at(agent), destination), 0.1f);
}

TEST_F(NavComponentsTest, SnappedAgentContinuesFromTheNewPlace) {
  const struct {
    const char* name;
    std::function<void(NavAgent&, const Vec3&)> snap;
  } cases[] = {
      {"game code sets the transform", [](NavAgent& a, const Vec3& p) { a.transform().setPosition(p); }},
      {"warp", [](NavAgent& a, const Vec3& p) { a.warp(p); }},
  };
  addGround();
  bake();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The pivot is a unit above the ground, so each snap is also checked for keeping that height.
    NavAgent* agent = addAgent("Walker", Vec3(15, 1, 15));
    const Vec3 destination(-5, 1, -5);
    ASSERT_TRUE(agent->setDestination(destination));
    run(20);
    // Well off the straight line from (15, 15) to (-5, -5), so the walker cannot have come here by
    // walking.
    const Vec3 snapPoint(5, 1, -12);
    c.snap(*agent, snapPoint);
    run(1);
    // At most one frame's walk from the snap point, at the object's own height.
    EXPECT_LT(test::horizontalDistance(at(agent), snapPoint), 0.1f);
    EXPECT_NEAR(at(agent).y, 1.0f, 0.02f);
    // No destination is set after the snap, so arriving shows that the old one was kept and a path
    // found from the new place.
    ASSERT_TRUE(runUntilArrived({agent}));
    EXPECT_LT(test::horizontalDistance(at(agent), destination), 0.1f);
    scene().destroy(&agent->gameObject());
    run(1);
  }
}

TEST_F(NavComponentsTest, SceneFileBakesFromItsAreasAndSettings) {
  // The agent's line crosses an active obstacle area (carved) and an inactive one (ignored). The ground is
  // mirrored, which turns its top face over unless the winding is mended.
  const std::string objects = R"(
    {"name": "Ground", "position": [0, -0.05, 0], "scale": [-1, 1, 1], "components": [{"type": "NavArea", "Size": [60, 0.1, 60]}]},
    {"name": "Wall", "position": [4, 1, 0], "rotation": [0, 20, 0], "components": [
      {"type": "NavArea", "Kind": "Obstacle", "Size": [2, 2, 6]}]},
    {"name": "Gone", "active": false, "position": [-4, 1, 0], "components": [
      {"type": "NavArea", "Kind": "Obstacle", "Size": [2, 2, 6]}]},
    {"name": "Walker", "position": [-12, 0, 0], "components": [{"type": "NavAgent", "Speed": 5, "AvoidancePriority": 7}]})";
  // The footprints repeat the scene text below as half extents: a Size of (2, 2, 6) gives (1, 1,
  // 3).
  const NavBox wall{Vec3(4, 1, 0), Vec3(1, 1, 3), 20.0f};
  const NavBox gone{Vec3(-4, 1, 0), Vec3(1, 1, 3), 0.0f};
  const struct {
    const char* name;
    std::string settings;
    const char* failure;  // logged when the bake is refused, else null
  } cases[] = {
      {"bakes", R"({"type": "NavBakeSettingsComponent", "CellSize": 0.25, "AgentRadius": 0.5, "TileSize": 32})",
       nullptr},
      {"a cell of 0", R"({"type": "NavBakeSettingsComponent", "CellSize": 0})", "CellSize: must be from 0.02"},
      {"a negative cell", R"({"type": "NavBakeSettingsComponent", "CellSize": -0.3})", "CellSize"},
      {"a millionth of a cell", R"({"type": "NavBakeSettingsComponent", "CellSize": 1e-6})", "CellSize"},
      {"an agent without radius", R"({"type": "NavBakeSettingsComponent", "AgentRadius": 0})", "AgentRadius"},
      {"no obstacles", R"({"type": "NavBakeSettingsComponent", "MaxObstacles": 0})", "MaxObstacles"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine.setScene(std::make_unique<Scene>("NavTest"));
    // The settings become the only component of an object named Navigation, which is why a refusal
    // has to mention /Navigation.
    const std::string text =
        R"({"objects": [{"name": "Navigation", "components": [)" + c.settings + "]}," + objects + "]}";
    AssetRegistry assets(std::filesystem::temp_directory_path().string());
    // Settings out of range are refused as the file is read, naming the file, object and field.
    if (c.failure) {
      try {
        loadSceneText(scene(), assets, text, "scenes/Nav.json");
        ADD_FAILURE() << "loaded";
      } catch (const DataError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("scenes/Nav.json"), std::string::npos) << message;
        EXPECT_NE(message.find("/Navigation"), std::string::npos) << message;
        EXPECT_NE(message.find(c.failure), std::string::npos) << message;
      }
      // A refused file leaves nothing to walk on, so the rest of the round is for the accepted
      // settings.
      continue;
    }
    loadSceneText(scene(), assets, text, "scenes/Nav.json");
    auto* agent = scene().find("/Walker")->getComponent<NavAgent>();
    ASSERT_NE(agent, nullptr);
    EXPECT_EQ(agent->Speed, 5.0f);
    EXPECT_EQ(agent->avoidancePriority(), 7);
    // Nothing here calls bake, so being on the navmesh shows that loading the file baked it.
    ASSERT_TRUE(agent->onNavMesh());
    const Vec3 destination(12, 0, 0);
    ASSERT_TRUE(agent->setDestination(destination));
    bool enteredWall = false;
    bool crossedGone = false;
    ASSERT_TRUE(runUntilArrived({agent}, [&] {
      enteredWall = enteredWall || test::overBox(wall, at(agent), 0.25f);
      // The line z = 0 runs through this area from x = -5 to x = -3, so a walker that keeps to it
      // must step over the footprint unless it was carved.
      crossedGone = crossedGone || test::overBox(gone, at(agent), 0.0f);
    }));
    EXPECT_LT(test::horizontalDistance(at(agent), destination), 0.1f);
    EXPECT_FALSE(enteredWall);
    EXPECT_TRUE(crossedGone) << "an inactive area was carved";
  }
}

TEST_F(NavComponentsTest, SceneWithoutWalkableGroundSaysSo) {
  // The scene has an agent but no area at all, so the bake has no ground to start from and must
  // refuse with a reason in the log.
  addAgent("Walker", Vec3(0));
  log::Capture capture;
  EXPECT_FALSE(navigation().rebake());
  EXPECT_TRUE(capture.contains("no active Walkable NavArea")) << capture.text();
}

}  // namespace
}  // namespace sw
