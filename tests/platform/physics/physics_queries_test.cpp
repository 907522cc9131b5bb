#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "physics_fixture.h"

namespace sw::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A world without ground: queries see only what each test places.
class QueryTest : public ::testing::Test {
protected:
  ColliderHandle staticBox(const Vec3& at, int layer = 0) {
    return world.createCollider({.layer = layer, .pose = {at}});
  }
  PhysicsWorld world;
};

TEST_F(QueryTest, LayerMaskSelectsColliders) {
  const ColliderHandle onZero = staticBox({0.0f, 0.0f, 0.0f}, 0);
  const ColliderHandle onFive = staticBox({0.5f, 0.0f, 0.0f}, 5);
  const ColliderHandle onThirtyOne = staticBox({-0.5f, 0.0f, 0.0f}, 31);
  EXPECT_THAT(world.overlapSphere({0.0f, 0.0f, 0.0f}, 1.0f), ElementsAre(onZero, onFive, onThirtyOne));
  EXPECT_THAT(world.overlapSphere({0.0f, 0.0f, 0.0f}, 1.0f, 1u << 5), ElementsAre(onFive));
  EXPECT_THAT(world.overlapSphere({0.0f, 0.0f, 0.0f}, 1.0f, (1u << 31) | 1u), ElementsAre(onZero, onThirtyOne));
  EXPECT_THAT(world.overlapBox({0.0f, 0.0f, 0.0f}, Vec3(1.0f), {1.0f, 0.0f, 0.0f, 0.0f}, 0u), IsEmpty());
  world.setLayer(onZero, 5);
  EXPECT_THAT(world.overlapSphere({0.0f, 0.0f, 0.0f}, 1.0f, 1u << 5), ElementsAre(onZero, onFive));
}

TEST_F(QueryTest, DisabledCollidersAreNotFoundUntilEnabledAgain) {
  const BodyHandle body = world.createBody({.kinematic = true});
  const ColliderHandle onBody = world.createCollider({.body = body});
  const ColliderHandle alone = staticBox({0.2f, 0.0f, 0.0f});
  const ColliderHandle trigger = world.createCollider({.trigger = true, .enabled = false});
  EXPECT_THAT(world.overlapSphere({0.0f, 0.0f, 0.0f}, 0.5f), ElementsAre(onBody, alone));
  world.setEnabled(onBody, false);
  world.setEnabled(alone, false);
  EXPECT_THAT(world.overlapSphere({0.0f, 0.0f, 0.0f}, 0.5f), IsEmpty());
  world.setEnabled(trigger, true);
  world.setEnabled(onBody, true);
  EXPECT_THAT(world.overlapSphere({0.0f, 0.0f, 0.0f}, 0.5f), ElementsAre(onBody, trigger));
}

TEST_F(QueryTest, ResultsComeInCreationOrderWhateverTheSlotsAndPositions) {
  std::vector<ColliderHandle> made;
  for (int i = 0; i < 6; ++i) made.push_back(staticBox({static_cast<float>(5 - i) * 0.3f, 0.0f, 0.0f}));
  // Free two slots and refill them: the new colliders reuse low slots but come last.
  world.destroyCollider(made[0]);
  world.destroyCollider(made[2]);
  const ColliderHandle late1 = staticBox({0.1f, 0.0f, 0.0f});
  const ColliderHandle late2 = staticBox({0.4f, 0.0f, 0.0f});
  ASSERT_EQ(late2.index, made[0].index);
  const auto expected = ElementsAre(made[1], made[3], made[4], made[5], late1, late2);
  EXPECT_THAT(world.overlapSphere({0.75f, 0.0f, 0.0f}, 2.0f), expected);
  EXPECT_THAT(world.overlapSphere({0.75f, 0.0f, 0.0f}, 2.0f), expected);
}

// A unit box with its top face at y = 0.5; the sphere (radius 1) sits above its centre.
class SphereAboveBox : public ::testing::TestWithParam<std::pair<float, bool>> {};

TEST_P(SphereAboveBox, FindsTheBoxOnlyWhenReachingIt) {
  PhysicsWorld world;
  const ColliderHandle box = world.createCollider({});
  const auto [height, reaches] = GetParam();
  const auto found = world.overlapSphere({0.0f, height, 0.0f}, 1.0f);
  if (reaches) {
    EXPECT_THAT(found, ElementsAre(box)) << "sphere at " << height;
  } else {
    EXPECT_THAT(found, IsEmpty()) << "sphere at " << height;
  }
}

INSTANTIATE_TEST_SUITE_P(Heights, SphereAboveBox,
                         ::testing::Values(std::pair{0.0f, true}, std::pair{1.2f, true}, std::pair{1.49f, true},
                                           std::pair{1.505f, false}, std::pair{3.0f, false}));

TEST_F(QueryTest, TestsShapesExactlyNotTheirBoundingBoxes) {
  // A box turned 45 degrees about Y: its bounding box reaches x = 0.707, the box itself only along
  // its diagonal.
  const ColliderHandle turned =
      world.createCollider({.pose = {{0.0f, 0.0f, 0.0f}, quatFromEuler({0.0f, 45.0f, 0.0f})}});
  EXPECT_THAT(world.overlapSphere({0.65f, 0.0f, 0.65f}, 0.1f), IsEmpty());
  EXPECT_THAT(world.overlapSphere({0.6f, 0.0f, 0.0f}, 0.1f), ElementsAre(turned));
  EXPECT_THAT(world.overlapBox({0.65f, 0.0f, 0.65f}, Vec3(0.1f), {1.0f, 0.0f, 0.0f, 0.0f}), IsEmpty());
  EXPECT_THAT(world.overlapBox({0.75f, 0.0f, 0.0f}, Vec3(0.1f), {1.0f, 0.0f, 0.0f, 0.0f}), ElementsAre(turned));
  // A capsule's rounded end and a hull's slanted face are missed by their boxes too.
  const ColliderHandle capsule =
      world.createCollider({.shape = CapsuleShape{0.5f, 2.0f}, .pose = {{5.0f, 0.0f, 0.0f}}});
  EXPECT_THAT(world.overlapSphere({5.45f, 0.95f, 0.0f}, 0.05f), IsEmpty());
  EXPECT_THAT(world.overlapSphere({5.0f, 1.05f, 0.0f}, 0.1f), ElementsAre(capsule));
  const ColliderHandle wedge = world.createCollider(
      {.shape = ConvexMeshShape{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, .pose = {{10.0f, 0.0f, 0.0f}}});
  EXPECT_THAT(world.overlapSphere({10.8f, 0.8f, 0.8f}, 0.1f), IsEmpty());
  EXPECT_THAT(world.overlapSphere({10.2f, 0.2f, 0.2f}, 0.1f), ElementsAre(wedge));
}

TEST_F(QueryTest, FindsEachColliderOfABodyAndItsTriggers) {
  const BodyHandle body = world.createBody({.pose = {{0.0f, 0.0f, 0.0f}}, .kinematic = true});
  const ColliderHandle left = world.createCollider({.centre = {-1.0f, 0.0f, 0.0f}, .body = body});
  const ColliderHandle right = world.createCollider({.centre = {1.0f, 0.0f, 0.0f}, .body = body});
  const ColliderHandle sensor = world.createCollider({.centre = {1.0f, 0.0f, 0.0f}, .trigger = true, .body = body});
  EXPECT_THAT(world.overlapSphere({-1.0f, 0.0f, 0.0f}, 0.2f), ElementsAre(left));
  EXPECT_THAT(world.overlapSphere({1.0f, 0.0f, 0.0f}, 0.2f), ElementsAre(right, sensor));
  // Colliders follow their body, offsets turning with it.
  world.setPose(body, {{0.0f, 10.0f, 0.0f}, quatFromEuler({0.0f, 90.0f, 0.0f})});
  EXPECT_THAT(world.overlapSphere({1.0f, 0.0f, 0.0f}, 0.2f), IsEmpty());
  EXPECT_THAT(world.overlapSphere({0.0f, 10.0f, -1.0f}, 0.2f), ElementsAre(right, sensor));
  EXPECT_THAT(world.overlapSphere({0.0f, 10.0f, 1.0f}, 0.2f), ElementsAre(left));
}

TEST(QueryAfterStep, SeesBodiesWhereTheStepLeftThem) {
  PhysicsWorld world;
  const BodyHandle body = world.createBody({.pose = {{0.0f, 0.0f, 0.0f}}});
  const ColliderHandle collider = world.createCollider({.shape = BoxShape{Vec3(0.1f)}, .body = body});
  world.setVelocity(body, {50.0f, 0.0f, 0.0f});
  world.step(kStep);
  ASSERT_NEAR(world.pose(body).position.x, 1.0f, 0.01f);
  EXPECT_THAT(world.overlapSphere({1.0f, 0.0f, 0.0f}, 0.05f), ElementsAre(collider));
  EXPECT_THAT(world.overlapSphere({0.0f, 0.0f, 0.0f}, 0.05f), IsEmpty());
}

// Random worlds of turned boxes and capsules, static and on bodies: every sphere query finds
// exactly the shapes that the distance from the sphere's centre says it reaches.
TEST(QueryOnRandomWorlds, SphereFindsExactlyTheShapesItReaches) {
  struct Placed {
    ColliderHandle handle;
    bool box;
    Vec3 size;  // half extents, or (radius, half the straight part, 0)
    Pose pose;
  };
  std::uint32_t state = 12345;
  const auto uniform = [&state](float low, float high) {
    state = state * 1664525u + 1013904223u;
    return low + (high - low) * static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
  };
  for (int round = 0; round < 5; ++round) {
    PhysicsWorld world;
    std::vector<Placed> placed;
    for (int i = 0; i < 120; ++i) {
      const Pose pose{{uniform(-10, 10), uniform(-2, 2), uniform(-10, 10)},
                      glm::normalize(Quat(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)))};
      const bool box = i % 3 != 0;
      const Vec3 size =
          box ? Vec3(uniform(0.1f, 1), uniform(0.1f, 1), uniform(0.1f, 1)) : Vec3(uniform(0.1f, 0.6f), 0, 0);
      const float height = box ? 0.0f : 2 * size.x + uniform(0, 2);
      const BodyHandle body = i % 5 == 0 ? world.createBody({.pose = pose, .kinematic = true}) : BodyHandle{};
      const ColliderHandle handle = world.createCollider(
          {.shape = box ? ColliderShape{BoxShape{size}} : ColliderShape{CapsuleShape{size.x, height}},
           .layer = i % 4,
           .body = body,
           .pose = pose});
      placed.push_back({handle, box, box ? size : Vec3(size.x, height / 2 - size.x, 0), pose});
    }
    for (int q = 0; q < 300; ++q) {
      const Vec3 centre{uniform(-10, 10), uniform(-2, 2), uniform(-10, 10)};
      const float radius = uniform(0.1f, 2.5f);
      const std::uint32_t mask = q % 2 ? kAllLayers : 0b0101u;
      std::vector<ColliderHandle> expected;
      bool borderline = false;
      for (const Placed& p : placed) {
        if (!((mask >> (&p - placed.data()) % 4) & 1u)) continue;
        const Vec3 local = glm::inverse(p.pose.rotation) * (centre - p.pose.position);
        const Vec3 nearest =
            p.box ? glm::clamp(local, -p.size, p.size) : Vec3(0, glm::clamp(local.y, -p.size.y, p.size.y), 0);
        const float gap = glm::length(local - nearest) - (p.box ? 0.0f : p.size.x) - radius;
        borderline = borderline || std::abs(gap) < 1e-3f;
        if (gap <= 0) expected.push_back(p.handle);
      }
      if (borderline) continue;
      EXPECT_EQ(world.overlapSphere(centre, radius, mask), expected) << "round " << round << " query " << q;
    }
  }
}

}  // namespace
}  // namespace sw::test
