/*
 * Checks how joystick input drives a character: it starts the race, turns and runs the character,
 * and lets it stand when the stick is released. The tests feed axes to single frames and then
 * compare position, facing, velocity and rotation locks. Input is ignored while the character
 * cracks a stone or builds, and has no effect on the body once StopMove is set. The final test
 * covers the return of a character that has left the ground.
 */
#include <nlohmann/json.hpp>

#include "approx.h"
#include "game_base/vocabulary.h"
#include "platform/animation/animator.h"
#include "platform/data/scene_file.h"
#include "platform/physics/rigid_body.h"
#include "player_fixture.h"

namespace sw::test {
namespace {

class PlayerControllerTest : public PlayerFixture {
protected:
  // Starts 5 units up, and the tests that use this player add no ground for it, which is why
  // movement is compared on the level only.
  PlayerControllerTest() { player = makePlayer(Vec3(0, 5, 0), 3, false); }

  Vec3 position() const { return player->transform().position(); }
  // Puts the world's z into the y of the result, so moved.y further down means movement along z.
  static Vec2 horizontalOf(const Vec3& v) { return Vec2(v.x, v.z); }

  Character* player = nullptr;
};

TEST_F(PlayerControllerTest, FirstDeflectionStartsTheRaceOnceOnly) {
  frame();
  EXPECT_TRUE(menu_->activeSelf());
  EXPECT_FALSE(player->Playing);

  frame(Vec2(0.5f, 0));
  EXPECT_FALSE(menu_->activeSelf());
  EXPECT_TRUE(player->Playing);

  // A second ManageMenu would hide the menu again.
  menu_->setActive(true);
  // Holding the stick, releasing it and pushing it another way are all tried, since each could be
  // mistaken for a first deflection.
  frame(Vec2(0.5f, 0));
  frame();
  frame(Vec2(0, -1));
  EXPECT_TRUE(menu_->activeSelf());
}

TEST_F(PlayerControllerTest, SceneDumpShowsItsStateAndWhatItLookedUp) {
  frame(Vec2(0.5f, 0));
  const Json dump = dumpScene(scene());
  // Links to objects and components are dumped as the path of their object, so they are compared
  // with paths and not with pointers.
  const std::string own = player->gameObject().path();
  // Points into dump, which has to stay alive while it is used. It remains null if no
  // PlayerController is found, and the assertion below stops the test before it is read.
  const Json* fields = nullptr;
  for (const Json& object : dump["objects"])
    if (object["path"] == own)
      for (const Json& component : object["components"])
        if (component["type"] == "PlayerController") fields = &component["fields"];
  ASSERT_NE(fields, nullptr);
  EXPECT_EQ(fields->at("RB"), own);
  EXPECT_EQ(fields->at("Character"), own);
  EXPECT_EQ(fields->at("Joystick"), scene().findWithTag(vocab::tag::Joystick)->path());
  EXPECT_EQ(fields->at("MG"), game_->gameObject().path());
  EXPECT_EQ(fields->at("Drag"), true);
  EXPECT_EQ(fields->at("FirstDrag"), true);
  EXPECT_EQ(fields->at("Speed"), player->gameObject().getComponent<PlayerController>()->Speed);
}

struct Deflection {
  Vec2 axes;
  Vec3 direction;
};

class DeflectionTest : public PlayerControllerTest, public ::testing::WithParamInterface<Deflection> {};

// The size of the deflection does not matter: 0.001 runs as fast as a full push. Only its
// direction is used.
TEST_P(DeflectionTest, AnyDeflectionRunsAtFullSpeedFacingTheStick) {
  const Deflection d = GetParam();
  frame(d.axes);  // turns and starts running
  const float speed = player->gameObject().getComponent<PlayerController>()->Speed;
  for (int i = 0; i < 5; ++i) {
    const Vec3 before = position();
    frame(d.axes);
    const Vec2 moved = horizontalOf(position() - before);
    // Uses the same smoothed frame time the movement is based on, read right after the frame it
    // belongs to.
    const Vec2 expected = horizontalOf(d.direction) * (speed * Time::smoothDeltaTime());
    EXPECT_NEAR(moved.x, expected.x, 1e-4f);
    EXPECT_NEAR(moved.y, expected.y, 1e-4f);
  }
  EXPECT_THAT(player->transform().forward(), ApproxEq(d.direction));
  EXPECT_TRUE(player->IsDrag);
  EXPECT_TRUE(player->AM->getBool("Run"));
}

// The diagonal is normalised to about (0.707, 0, 0.707), so running that way is no faster than
// running straight.
INSTANTIATE_TEST_SUITE_P(Axes, DeflectionTest,
                         ::testing::Values(Deflection{Vec2(0.001f, 0), Vec3(1, 0, 0)},
                                           Deflection{Vec2(0, -0.3f), Vec3(0, 0, -1)},
                                           Deflection{Vec2(1, 1), glm::normalize(Vec3(1, 0, 1))}));

TEST_F(PlayerControllerTest, DeflectionsWhileCrackingOrBuildingDoNothingUntilFreed) {
  for (bool* busy : {&player->IsCraft, &player->IsBuild}) {
    // Running towards +X first fixes the facing, so that a turn towards the +Z input below would
    // be noticed.
    frame(Vec2(1, 0));
    *busy = true;
    // The flag is set by hand here, so the kinematic state that goes with cracking and building
    // has to be set by hand too.
    player->RB->setKinematic(true);
    const Vec3 before = position();
    const Vec3 facing = player->transform().forward();
    for (int i = 0; i < 5; ++i) frame(Vec2(0, 1));
    EXPECT_LT(glm::distance(horizontalOf(position()), horizontalOf(before)), 1e-4f);
    EXPECT_THAT(player->transform().forward(), ApproxEq(facing));

    // Freed with the stick still held: it runs on at once, the new way.
    *busy = false;
    player->RB->setKinematic(false);
    frame(Vec2(0, 1));
    EXPECT_GT(position().z, before.z);
    EXPECT_THAT(player->transform().forward(), ApproxEq(Vec3(0, 0, 1)));
    // Releases the stick, so the second pass begins from standing still.
    frame();
  }
}

TEST_F(PlayerControllerTest, DeflectionWhileBusyDoesNotStartTheRace) {
  player->IsCraft = true;
  for (int i = 0; i < 3; ++i) frame(Vec2(1, 0));
  EXPECT_TRUE(menu_->activeSelf());
  EXPECT_FALSE(player->Playing);
}

TEST_F(PlayerControllerTest, AfterStopMoveTheBodyIsLeftAlone) {
  frame(Vec2(1, 0));
  player->StopMove = true;
  // A running frame would turn the upward 3 into 0, so an unchanged velocity shows that the
  // controller no longer writes to the body.
  const Vec3 drift(2, 3, 0);
  player->RB->setVelocity(drift);
  const Vec3 facing = player->transform().forward();
  for (int i = 0; i < 3; ++i) frame(Vec2(0, -1));
  EXPECT_THAT(player->RB->velocity(), ApproxEq(drift));
  EXPECT_THAT(player->transform().forward(), ApproxEq(facing));
  EXPECT_FALSE(player->RB->FreezeRotationY);  // the standing rule would lock it
  // Move(false) changes nothing once the race is over.
  EXPECT_TRUE(player->IsDrag);
  EXPECT_TRUE(player->AM->getBool("Run"));
}

TEST_F(PlayerControllerTest, StandingStillStopsSlidingAndLocksRotation) {
  frame(Vec2(1, 0));
  EXPECT_FALSE(player->RB->FreezeRotationY);
  EXPECT_TRUE(player->RB->FreezeRotationX && player->RB->FreezeRotationZ);
  player->RB->setVelocity(Vec3(3, 0, 1));
  frame();
  // The sideways speed of 3 and 1 is wiped out and only a fixed fall of 9.81 remains. Locking the
  // Y rotation as well keeps a standing character from being turned.
  EXPECT_THAT(player->RB->velocity(), ApproxEq(Vec3(0, -9.81f, 0)));
  EXPECT_TRUE(player->RB->FreezeRotationX && player->RB->FreezeRotationY && player->RB->FreezeRotationZ);
  EXPECT_FALSE(player->IsDrag);
  EXPECT_FALSE(player->AM->getBool("Run"));
}

// The vertical speed before a running frame and the one expected after it.
struct Fall {
  float before;
  float after;
};

class RunningFallTest : public PlayerControllerTest, public ::testing::WithParamInterface<Fall> {};

TEST_P(RunningFallTest, RunningFallsAtAFixedSpeedAndNeverRises) {
  frame(Vec2(1, 0));
  // The small x and z values have to come through unchanged, which shows that running replaces the
  // vertical part only.
  player->RB->setVelocity(Vec3(0.5f, GetParam().before, -0.25f));
  frame(Vec2(1, 0));
  EXPECT_THAT(player->RB->velocity(), ApproxEq(Vec3(0.5f, GetParam().after, -0.25f)))
      << player->RB->velocity().x << " " << player->RB->velocity().y << " " << player->RB->velocity().z;
}

// The switch lies between -0.02, which becomes a full fall of -9.81, and -0.01, which counts as
// level and becomes 0. A rise of 3 is also cut to 0.
INSTANTIATE_TEST_SUITE_P(Velocities, RunningFallTest,
                         ::testing::Values(Fall{-5, -9.81f}, Fall{-0.02f, -9.81f}, Fall{-0.01f, 0}, Fall{0, 0},
                                           Fall{3, 0}));

}  // namespace
}  // namespace sw::test

namespace sw::test {
namespace {

TEST_F(PlayerControllerTest, CharacterOffTheWorldComesBackWhereItLastStood) {
  makeGround();
  Character* walker = makePlayer(Vec3(3, 0, 0), 3, true);
  // A second on the ground lets the walker settle and gives it a place to come back to.
  runFor(1.0);
  const Vec3 stood = walker->transform().position();
  walker->transform().setPosition(Vec3(150, 0, 0));  // beyond the ground's edge
  runFor(3.0);
  const Vec3 now = walker->transform().position();
  EXPECT_NEAR(now.x, stood.x, 0.01f);
  EXPECT_NEAR(now.z, stood.z, 0.01f);
  // The height has only a lower limit: the walker may not be below the ground, but it may still be
  // coming down from above.
  EXPECT_GT(now.y, stood.y - 0.5f);
}

}  // namespace
}  // namespace sw::test
