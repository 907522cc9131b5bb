/*
 * Drives the world through its public calls and checks where bodies end up after a number of fixed
 * steps: resting, pushed, locked, dragged, exploded or destroyed. Many tests use the fixture's
 * ground, whose top at y = 0 makes a resting height equal to the shape's half height; those on
 * exact velocities build a world without gravity instead. Settling is checked with loose
 * tolerances, direct arithmetic with tight ones. The last test covers rejected handles and values.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "physics_fixture.h"

namespace sw::test {
namespace {

using ::testing::HasSubstr;

TEST_F(PhysicsFixture, FallingBoxComesToRestOnTheGround) {
  const BodyHandle box = dynamicBox({0.0f, 3.0f, 0.0f});
  run(200);
  EXPECT_NEAR(world.pose(box).position.y, 0.5f, 0.03f);
  EXPECT_LT(glm::length(world.velocity(box)), 0.05f);
}

// The impulse call must be accepted without throwing and simply have no effect, then or during the
// second that follows.
TEST_F(PhysicsFixture, KinematicBodyIgnoresGravityAndForces) {
  const BodyHandle body = world.createBody({.pose = {{0.0f, 5.0f, 0.0f}}, .kinematic = true});
  world.createCollider({.body = body});
  world.addForce(body, {0.0f, 100.0f, 0.0f}, ForceMode::Impulse);
  run(50);
  EXPECT_FLOAT_EQ(world.pose(body).position.y, 5.0f);
}

TEST_F(PhysicsFixture, SwitchingToKinematicStopsAFallAndBackResumesIt) {
  const BodyHandle body = dynamicBox({0.0f, 10.0f, 0.0f});
  run(10);
  world.setKinematic(body, true);
  // Read after the switch and before any step, so any later drift shows.
  const float heldAt = world.pose(body).position.y;
  run(20);
  EXPECT_FLOAT_EQ(world.pose(body).position.y, heldAt);
  world.setKinematic(body, false);
  run(20);
  // The 20 steps last 0.4 s. At 9.81 a fall from rest covers about 0.78 in that time, so the limit
  // holds even if no earlier speed is kept.
  EXPECT_LT(world.pose(body).position.y, heldAt - 0.5f);
}

TEST_F(PhysicsFixture, KinematicBodyMovedBySetPosePushesADynamicBody) {
  const BodyHandle pusher = world.createBody({.pose = {{-2.0f, 0.5f, 0.0f}}, .kinematic = true});
  world.createCollider({.body = pusher});
  const BodyHandle crate = dynamicBox({0.0f, 0.5f, 0.0f});
  run(20);
  // Moves the pusher by 0.04 per step, a speed of 2, rather than in one jump. Its front face
  // starts at x = -1.5 and meets the crate's side at -0.5 halfway through.
  for (int i = 1; i <= 50; ++i) {
    world.setPose(pusher, {{-2.0f + 0.04f * static_cast<float>(i), 0.5f, 0.0f}});
    world.step(kStep);
  }
  // The pusher's front face ended at x = 0.5, so the crate was shoved past x = 1.
  EXPECT_GT(world.pose(crate).position.x, 0.9f);
  EXPECT_FLOAT_EQ(world.pose(pusher).position.x, 0.0f);
}

// Every way of adding motion is tried before the first step: impulse, torque, explosion, and
// velocity and spin set directly. Only Y translation is free.
TEST_F(PhysicsFixture, LockedAxesStayLockedUnderPushesAndExplosions) {
  BodyDesc desc;
  desc.locks = {.positionX = true, .positionZ = true};
  desc.locks.rotationX = desc.locks.rotationY = desc.locks.rotationZ = true;
  const BodyHandle body = dynamicBox({1.0f, 2.0f, 3.0f}, Vec3(0.5f), desc);
  world.addForce(body, {50.0f, 20.0f, -50.0f}, ForceMode::Impulse);
  world.addTorque(body, {10.0f, 10.0f, 10.0f}, ForceMode::Impulse);
  world.addExplosionForce(body, 500.0f, {0.0f, 2.0f, 0.0f}, 0.0f, 0.0f, ForceMode::Impulse);
  world.setVelocity(body, {5.0f, 1.0f, 5.0f});
  world.setSpin(body, {3.0f, 3.0f, 3.0f});
  run(60);
  const Pose pose = world.pose(body);
  EXPECT_NEAR(pose.position.x, 1.0f, 1e-5f);
  EXPECT_NEAR(pose.position.z, 3.0f, 1e-5f);
  // A quaternion and its negative are the same rotation, so the sign of w is ignored; 1 means
  // unturned.
  EXPECT_NEAR(std::abs(pose.rotation.w), 1.0f, 1e-5f);
  EXPECT_NEAR(pose.position.y, 0.5f, 0.03f);  // the free axis still falls onto the ground
}

TEST_F(PhysicsFixture, ALockedBodyReleasedFromKinematicKeepsNoMotionOnItsLockedAxes) {
  BodyDesc desc;
  desc.kinematic = true;
  desc.locks = {true, true, true, true, true, true};
  const BodyHandle body = dynamicBox({0.0f, 0.5f, 0.0f}, Vec3(0.5f), desc);
  run(5);
  // Moved as a kinematic body, it carries the velocity of that move.
  for (int i = 1; i <= 10; ++i) {
    world.setPose(body, {{0.1f * static_cast<float>(i), 0.5f, 0.0f}});
    world.step(kStep);
  }
  // The moves of 0.1 per step amount to a speed of 5. If that survived the release, the body would
  // leave x = 1 during the next second.
  world.setKinematic(body, false);
  run(50);
  EXPECT_NEAR(world.pose(body).position.x, 1.0f, 1e-4f);
}

TEST_F(PhysicsFixture, FixedRotationKeepsABodyUprightWhenHitOffCentre) {
  BodyDesc desc;
  desc.locks = AxisLocks::fixedRotation();
  const BodyHandle character = world.createBody(desc);
  // Offsetting the capsule by half its height puts the body's origin at the feet, level with the
  // ground.
  world.createCollider({.shape = CapsuleShape{0.4f, 1.8f}, .centre = {0.0f, 0.9f, 0.0f}, .body = character});
  world.setPose(character, {{0.0f, 0.0f, 0.0f}});
  // Aimed well above the capsule's middle at y = 0.9, so the hit would tip a body free to turn.
  const BodyHandle ball = dynamicBox({-3.0f, 1.6f, 0.0f}, Vec3(0.2f));
  world.setVelocity(ball, {15.0f, 0.0f, 0.0f});
  run(100);
  EXPECT_NEAR(std::abs(world.pose(character).rotation.w), 1.0f, 1e-5f);
  EXPECT_GT(world.pose(character).position.x, 0.01f);
}

struct ExplosionCase {
  const char* name;
  Vec3 bodyAt;
  float radius;
  float upwardsModifier;
  Vec3 expectedVelocity;  // impulse 10 on mass 2 at full strength gives speed 5
};

class ExplosionTest : public ::testing::TestWithParam<ExplosionCase> {};

// Without gravity or a step, the velocity read back is the impulse divided by the mass and nothing
// else.
TEST_P(ExplosionTest, PushPointsFromTheLoweredCentreAndFallsOffLinearly) {
  const ExplosionCase& c = GetParam();
  PhysicsWorld world({0.0f, 0.0f, 0.0f});
  const BodyHandle body = world.createBody({.pose = {c.bodyAt}, .mass = 2.0f});
  world.createCollider({.body = body});
  world.addExplosionForce(body, 10.0f, {0.0f, 0.0f, 0.0f}, c.radius, c.upwardsModifier, ForceMode::Impulse);
  const Vec3 v = world.velocity(body);
  EXPECT_NEAR(v.x, c.expectedVelocity.x, 1e-4f);
  EXPECT_NEAR(v.y, c.expectedVelocity.y, 1e-4f);
  EXPECT_NEAR(v.z, c.expectedVelocity.z, 1e-4f);
}

// At distance 3 of radius 4 a quarter of the strength is left: 5 * (1 - 3/4) = 1.25. An upwards
// modifier of 1 lowers the centre to (0, -1, 0), so the push on a body at (1, 0, 0) runs along (1,
// 1, 0). A body at the centre has no direction of its own and goes up. Names become test names, so
// they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Explosions, ExplosionTest,
    ::testing::Values(
        ExplosionCase{"RadiusZeroPushesAFarBodyAtFullStrength", {1000.0f, 0.0f, 0.0f}, 0.0f, 0.0f, {5.0f, 0.0f, 0.0f}},
        ExplosionCase{"StrengthFallsLinearlyWithDistance", {0.0f, 0.0f, 3.0f}, 4.0f, 0.0f, {0.0f, 0.0f, 1.25f}},
        ExplosionCase{"BeyondTheRadiusNothingHappens", {5.0f, 0.0f, 0.0f}, 4.0f, 0.0f, {0.0f, 0.0f, 0.0f}},
        ExplosionCase{"UpwardsModifierLowersTheCentre",
                      {1.0f, 0.0f, 0.0f},
                      0.0f,
                      1.0f,
                      {5.0f / std::sqrt(2.0f), 5.0f / std::sqrt(2.0f), 0.0f}},
        ExplosionCase{"BodyAtTheCentreGoesUp", {0.0f, 0.0f, 0.0f}, 2.0f, 0.0f, {0.0f, 5.0f, 0.0f}}),
    [](const auto& explosion) { return std::string(explosion.param.name); });

TEST_F(PhysicsFixture, PushWakesASleepingBody) {
  const BodyHandle box = dynamicBox({0.0f, 0.5f, 0.0f});
  run(300);
  // Without a sleeping body the rest of the test would not show any waking.
  ASSERT_TRUE(world.isSleeping(box));
  world.addExplosionForce(box, 5.0f, {0.0f, 0.0f, -1.0f}, 0.0f, 0.0f, ForceMode::Impulse);
  run(10);
  EXPECT_GT(world.pose(box).position.z, 0.2f);
}

// The second step starts from the first one's result: 10 / 1.04 = 9.615, then 9.615 / 1.2 = 8.013.
// A plain factor of 1 - drag * dt would give 7.69 instead.
TEST(PhysicsWorldDrag, VelocityShrinksByOneOverOnePlusDragTimesStep) {
  PhysicsWorld world({0.0f, 0.0f, 0.0f});
  const BodyHandle body = world.createBody({.linearDrag = 2.0f});
  world.createCollider({.body = body});
  world.setVelocity(body, {10.0f, 0.0f, 0.0f});
  for (float dt : {0.02f, 0.1f}) {
    const float before = world.velocity(body).x;
    world.step(dt);
    EXPECT_NEAR(world.velocity(body).x, before / (1.0f + 2.0f * dt), 1e-3f) << "dt " << dt;
  }
}

TEST_F(PhysicsFixture, SlidingBoxSlowsToRestWithoutTipping) {
  const BodyHandle box = dynamicBox({0.0f, 0.5f, 0.0f}, {0.5f, 0.25f, 0.5f});
  // Lets the box drop the 0.25 to the ground first, so the slide starts in contact.
  run(20);
  world.setVelocity(box, {4.0f, 0.0f, 0.0f});
  run(200);
  const Pose pose = world.pose(box);
  EXPECT_GT(pose.position.x, 0.5f);
  EXPECT_LT(glm::length(world.velocity(box)), 0.05f);
  // Lying flat the centre is at 0.25; tipped onto a side it would be at 0.5.
  EXPECT_NEAR(pose.position.y, 0.25f, 0.03f);
}

TEST_F(PhysicsFixture, ConvexHullBodyRestsOnItsLowestPoint) {
  // A square pyramid, apex up: its base rests on the ground.
  const ConvexMeshShape pyramid{{{-0.5f, 0.0f, -0.5f},
                                 {0.5f, 0.0f, -0.5f},
                                 {0.5f, 0.0f, 0.5f},
                                 {-0.5f, 0.0f, 0.5f},
                                 {0.0f, 1.0f, 0.0f},
                                 {0.0f, 0.2f, 0.0f}}};
  // The body's origin is in the pyramid's base, so it rests at y = 0. The last hull point is an
  // interior one.
  const BodyHandle body = world.createBody({.pose = {{0.0f, 2.0f, 0.0f}}});
  world.createCollider({.shape = pyramid, .body = body});
  run(200);
  // The hull margin (1 cm) keeps it slightly above the ground.
  EXPECT_NEAR(world.pose(body).position.y, 0.0f, 0.03f);
  // Allows a tilt of about 16 degrees, far less than lying on a slanted side would need.
  EXPECT_NEAR(std::abs(world.pose(body).rotation.w), 1.0f, 1e-2f);
}

TEST_F(PhysicsFixture, ColliderGrowingFromZeroScaleStaysFinite) {
  const BodyHandle stone = world.createBody({.pose = {{0.0f, 0.5f, 0.0f}}, .kinematic = true});
  const ColliderHandle collider = world.createCollider({.scale = Vec3(0.0f), .body = stone});
  const BodyHandle coin = dynamicBox({0.0f, 2.0f, 0.0f}, Vec3(0.1f));
  // Starts at i = 0, so one step runs with a collider of no size before it grows by a fiftieth per
  // step.
  for (int i = 0; i <= 50; ++i) {
    world.setScale(collider, Vec3(static_cast<float>(i) / 50.0f));
    world.step(kStep);
  }
  run(100);
  const Vec3 coinAt = world.pose(coin).position;
  ASSERT_TRUE(std::isfinite(coinAt.x) && std::isfinite(coinAt.y) && std::isfinite(coinAt.z));
  EXPECT_NEAR(coinAt.y, 1.1f, 0.05f);  // on top of the full-size unit box
}

TEST_F(PhysicsFixture, DestroyingABodyLeavesItsCollidersStaticWhereItWas) {
  const BodyHandle body = dynamicBox({3.0f, 0.5f, 0.0f});
  run(20);
  // The helper returns only the body, so the collider is fetched by a query; at(0) throws if
  // nothing is found.
  const ColliderHandle collider = world.overlapSphere({3.0f, 0.5f, 0.0f}, 0.1f).at(0);
  world.destroyBody(body);
  EXPECT_FALSE(world.contains(body));
  EXPECT_FALSE(world.body(collider).valid());
  const BodyHandle coin = dynamicBox({3.0f, 3.0f, 0.0f}, Vec3(0.1f));
  run(100);
  // The coin rests on the remaining box: top at 1, plus its own half height of 0.1.
  EXPECT_NEAR(world.pose(coin).position.y, 1.1f, 0.05f);
}

TEST_F(PhysicsFixture, StaleHandlesAndBadValuesThrowNamingTheCall) {
  const BodyHandle body = dynamicBox({0.0f, 1.0f, 0.0f});
  world.destroyBody(body);
  const BodyHandle reused = world.createBody({});
  // The slot is shared with the destroyed body, so the index alone cannot tell the old handle from
  // the new one.
  EXPECT_EQ(reused.index, body.index);
  // Written as try and catch because the message is checked too, not only the type.
  try {
    world.pose(body);
    FAIL() << "a stale body handle was accepted";
  } catch (const std::invalid_argument& e) {
    EXPECT_THAT(e.what(), HasSubstr("PhysicsWorld::pose"));
  }
  // One past the highest layer, 31.
  EXPECT_THROW(world.createCollider({.layer = 32}), std::invalid_argument);
  EXPECT_THROW(world.createCollider({.shape = ConvexMeshShape{}}), std::invalid_argument);
  EXPECT_THROW(world.createCollider({.shape = CapsuleShape{-1.0f, 2.0f}}), std::invalid_argument);
  EXPECT_THROW(world.setMass(reused, 0.0f), std::invalid_argument);
  EXPECT_THROW(world.step(0.0f), std::invalid_argument);
  // A collider on a body takes its place from that body, so posing it directly is refused.
  EXPECT_THROW(world.setPose(world.createCollider({.body = reused}), {}), std::invalid_argument);
}

}  // namespace
}  // namespace sw::test
