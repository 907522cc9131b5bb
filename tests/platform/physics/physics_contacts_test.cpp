/*
 * Steps a physics world directly, without scene objects, and checks which contacts it reports as
 * new. The world's begin lists are read after each step and copied into the fixture's own lists,
 * so a test can count events over a long run. The tests cover what starts a pair, what ends one
 * without notice, and which combinations of static, kinematic, dynamic and trigger colliders
 * report at all.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "physics_fixture.h"

namespace sw::test {
namespace {

// Counts begin events over many steps.
class ContactTest : public PhysicsFixture {
protected:
  void runCounting(int steps) {
    for (int i = 0; i < steps; ++i) {
      // The events are collected after each step, because the world's lists tell what began in
      // that step and not what happened earlier.
      world.step(kStep);
      for (const CollisionBegin& c : world.collisionBegins()) collisions.push_back(c);
      for (const TriggerBegin& t : world.triggerBegins()) triggers.push_back(t);
    }
  }

  // Finds the collider by position, so it works only for an enabled collider that covers its
  // body's origin. The check on the owner skips others that overlap the same point, such as a
  // trigger zone.
  ColliderHandle colliderOf(BodyHandle body) {
    for (ColliderHandle c : world.overlapSphere(world.pose(body).position, 0.01f)) {
      if (world.body(c) == body) return c;
    }
    ADD_FAILURE() << "no collider at the body";
    return {};
  }

  std::vector<CollisionBegin> collisions;
  std::vector<TriggerBegin> triggers;
};

TEST_F(ContactTest, RestingPairBeginsOnceOverManySteps) {
  // Dropped from a small height, so the pair begins during the run and not in the starting
  // position.
  const BodyHandle box = dynamicBox({0.0f, 1.5f, 0.0f});
  runCounting(300);
  ASSERT_EQ(collisions.size(), 1u);
  EXPECT_EQ(collisions[0].a, ground);
  EXPECT_EQ(collisions[0].b, colliderOf(box));
  EXPECT_NEAR(collisions[0].normal.y, -1.0f, 1e-3f);  // from the box towards the ground
  EXPECT_NEAR(collisions[0].point.y, 0.0f, 0.05f);
  EXPECT_TRUE(world.isSleeping(box));  // asleep, and still no repeat
}

TEST_F(ContactTest, PairBeginsAgainOnlyAfterSeparating) {
  const BodyHandle box = dynamicBox({0.0f, 0.6f, 0.0f});
  runCounting(50);
  ASSERT_EQ(collisions.size(), 1u);
  world.setVelocity(box, {0.0f, 8.0f, 0.0f});
  // Long enough for the box to rise and land again. Bouncing or resting before the throw must not
  // have counted; the landing adds exactly one.
  runCounting(150);
  EXPECT_EQ(collisions.size(), 2u);
}

TEST_F(ContactTest, TwoDynamicBodiesBumpingReportOnePairWithTheirOwnColliders) {
  // A separate world without gravity, so nothing but the two bodies can touch and they meet head
  // on.
  PhysicsWorld space({0.0f, 0.0f, 0.0f});
  BodyDesc desc;
  desc.pose.position = {-2.0f, 0.0f, 0.0f};
  const BodyHandle left = space.createBody(desc);
  const ColliderHandle leftCollider = space.createCollider({.shape = CapsuleShape{0.4f, 1.8f}, .body = left});
  desc.pose.position = {2.0f, 0.0f, 0.0f};
  const BodyHandle right = space.createBody(desc);
  // A second collider on the right body, out of reach, must not be named.
  space.createCollider({.centre = {0.0f, 5.0f, 0.0f}, .body = right});
  // Created after the far collider, so naming simply the body's first collider would give the
  // wrong handle.
  const ColliderHandle rightCollider = space.createCollider({.shape = CapsuleShape{0.4f, 1.8f}, .body = right});
  // The capsules' surfaces are 4 - 2 * 0.4 = 3.2 apart and close at a speed of 6, so they meet
  // after a little over half a second.
  space.setVelocity(left, {3.0f, 0.0f, 0.0f});
  space.setVelocity(right, {-3.0f, 0.0f, 0.0f});
  std::vector<CollisionBegin> seen;
  for (int i = 0; i < 100; ++i) {
    space.step(kStep);
    seen.insert(seen.end(), space.collisionBegins().begin(), space.collisionBegins().end());
  }
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].a, leftCollider);
  EXPECT_EQ(seen[0].b, rightCollider);
  // The normal points from b towards a, here from right to left and so along negative x.
  EXPECT_NEAR(seen[0].normal.x, -1.0f, 1e-2f);
  EXPECT_LT(space.velocity(left).x, 0.0f);  // they bounced apart, so they really collided
}

TEST_F(ContactTest, TriggerBeginsOnceAndDoesNotPush) {
  const ColliderHandle zone =
      world.createCollider({.shape = BoxShape{{2.0f, 0.5f, 2.0f}}, .trigger = true, .pose = {{0.0f, 0.5f, 0.0f}}});
  // The coin starts above the zone, which fills y from 0 to 1, and has a half size of 0.1, so at
  // rest on the ground its centre is at y = 0.1.
  const BodyHandle coin = dynamicBox({0.0f, 3.0f, 0.0f}, Vec3(0.1f));
  runCounting(200);
  ASSERT_EQ(triggers.size(), 1u);
  EXPECT_EQ(triggers[0].trigger, zone);
  EXPECT_EQ(triggers[0].other, colliderOf(coin));
  EXPECT_NEAR(world.pose(coin).position.y, 0.1f, 0.03f);  // fell through the zone onto the ground
  ASSERT_EQ(collisions.size(), 1u);
  EXPECT_EQ(collisions[0].a, ground);
}

TEST_F(ContactTest, KinematicBodyTouchesStaticCollidersOnlyThroughTriggers) {
  const BodyHandle kinematic = world.createBody({.pose = {{0.0f, 0.4f, 0.0f}}, .kinematic = true});
  world.createCollider({.body = kinematic});  // sunk into the ground and into the wall
  world.createCollider({.pose = {{0.5f, 0.5f, 0.0f}}});
  const ColliderHandle zone = world.createCollider({.trigger = true, .pose = {{0.0f, 0.5f, 0.5f}}});
  // The second kinematic body stands half a unit from the first, so the empty collision list also
  // covers kinematic against kinematic.
  const BodyHandle other = world.createBody({.pose = {{0.0f, 0.4f, 0.5f}}, .kinematic = true});
  world.createCollider({.body = other});
  runCounting(20);
  EXPECT_TRUE(collisions.empty());
  // The trigger overlaps both kinematic bodies; the static ground and wall do not count.
  ASSERT_EQ(triggers.size(), 2u);
  EXPECT_EQ(triggers[0].trigger, zone);
  EXPECT_EQ(triggers[1].trigger, zone);
}

TEST_F(ContactTest, StaticTriggerOverStaticColliderReportsNothing) {
  // Placed in the ground's surface with no body on either side, so the overlap is there from the
  // first step but is not reported.
  world.createCollider({.trigger = true, .pose = {{0.0f, 0.0f, 0.0f}}});
  runCounting(5);
  EXPECT_TRUE(triggers.empty());
}

TEST_F(ContactTest, BodyTriggerFollowsItsBody) {
  const BodyHandle character = world.createBody({.pose = {{0.0f, 0.5f, 0.0f}}, .kinematic = true});
  // Riding a body makes the difference: this trigger does report a static collider, which a static
  // trigger does not.
  const ColliderHandle reach = world.createCollider({.scale = Vec3(0.5f), .trigger = true, .body = character});
  const ColliderHandle stone = world.createCollider({.pose = {{5.0f, 0.5f, 0.0f}}});
  runCounting(5);
  EXPECT_TRUE(triggers.empty());
  // The move shortens the distance to the stone from 5 to 0.5, and the trigger must come along
  // without being touched itself.
  world.setPose(character, {{4.5f, 0.5f, 0.0f}});
  runCounting(5);
  ASSERT_EQ(triggers.size(), 1u);
  EXPECT_EQ(triggers[0].trigger, reach);
  EXPECT_EQ(triggers[0].other, stone);
}

TEST_F(ContactTest, RemovingOrDisablingAColliderInContactEndsItsPairsQuietly) {
  const BodyHandle box = dynamicBox({0.0f, 0.5f, 0.0f});
  const BodyHandle other = dynamicBox({3.0f, 0.5f, 0.0f});
  runCounting(30);
  ASSERT_EQ(collisions.size(), 2u);
  world.destroyCollider(colliderOf(box));
  // Looked up before disabling, since a disabled collider is not found by overlap queries.
  const ColliderHandle otherCollider = colliderOf(other);
  world.setEnabled(otherCollider, false);
  runCounting(30);
  EXPECT_EQ(collisions.size(), 2u);
  EXPECT_TRUE(world.contains(box));
  EXPECT_LT(world.pose(box).position.y, 0.0f);  // without a collider it falls through
  // Re-enabled while still resting on the ground: a fresh pair, reported again.
  world.setEnabled(otherCollider, true);
  runCounting(5);
  ASSERT_EQ(collisions.size(), 3u);
  // Index 2 is the new event; the first two are from the original landing and must not have been
  // added to in between.
  EXPECT_EQ(collisions[2].b, otherCollider);
}

TEST_F(ContactTest, DestroyingEverythingMidContactIsSafe) {
  std::vector<BodyHandle> boxes;
  // The spacing of 1.01 leaves gaps of 0.01, so the stack closes up and its contacts are active
  // when the bodies go.
  for (int i = 0; i < 5; ++i) boxes.push_back(dynamicBox({0.0f, 0.5f + 1.01f * static_cast<float>(i), 0.0f}));
  runCounting(20);
  // Destroying a body does not take its collider along, which is why five colliders are still
  // found at the end.
  for (BodyHandle box : boxes) world.destroyBody(box);
  world.destroyCollider(ground);
  runCounting(5);
  EXPECT_TRUE(world.collisionBegins().empty());
  EXPECT_TRUE(world.overlapSphere({0.0f, 1.0f, 0.0f}, 3.0f).size() == 5u);  // the left-behind static boxes
}

}  // namespace
}  // namespace sw::test
