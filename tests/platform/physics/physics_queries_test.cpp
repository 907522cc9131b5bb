/*
 * Checks that overlap queries return the colliders a sphere or box really touches, in creation
 * order, filtered by layer mask and enabled state. The first tests place a few shapes and compare
 * with hand-worked results. The random test computes its answers independently: a solid's corners
 * are carried into world space and the distance to its faces says whether a sphere must reach it,
 * while boxes and capsules share a clamp formula. Expected lists are gathered in creation order,
 * so they compare directly with the query's result. The last suite aims spheres at known features
 * of two hulls, millimetres either side of contact.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <limits>
#include <optional>

#include "physics_fixture.h"

namespace sw::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A world without ground: queries see only what each test places.
class QueryTest : public ::testing::Test {
protected:
  // No body is given, so the collider is static, and the shape stays the default unit box.
  ColliderHandle staticBox(const Vec3& at, int layer = 0) {
    return world.createCollider({.layer = layer, .pose = {at}});
  }
  PhysicsWorld world;
};

// Bit n of the mask selects layer n. The three boxes all lie within the sphere, so only the mask
// can make the results differ.
TEST_F(QueryTest, LayerMaskSelectsColliders) {
  const ColliderHandle onZero = staticBox({0.0f, 0.0f, 0.0f}, 0);
  const ColliderHandle onFive = staticBox({0.5f, 0.0f, 0.0f}, 5);
  const ColliderHandle onThirtyOne = staticBox({-0.5f, 0.0f, 0.0f}, 31);
  EXPECT_THAT(world.overlapSphere({0.0f, 0.0f, 0.0f}, 1.0f), ElementsAre(onZero, onFive, onThirtyOne));
  EXPECT_THAT(world.overlapSphere({0.0f, 0.0f, 0.0f}, 1.0f, 1u << 5), ElementsAre(onFive));
  // Layer 31 sits in the top bit, so the shift must be done on an unsigned value.
  EXPECT_THAT(world.overlapSphere({0.0f, 0.0f, 0.0f}, 1.0f, (1u << 31) | 1u), ElementsAre(onZero, onThirtyOne));
  EXPECT_THAT(world.overlapBox({0.0f, 0.0f, 0.0f}, Vec3(1.0f), {1.0f, 0.0f, 0.0f, 0.0f}, 0u), IsEmpty());
  // A layer change shows in the very next query, with no step between, and does not move the
  // collider in the result order.
  world.setLayer(onZero, 5);
  EXPECT_THAT(world.overlapSphere({0.0f, 0.0f, 0.0f}, 1.0f, 1u << 5), ElementsAre(onZero, onFive));
}

TEST_F(QueryTest, DisabledCollidersAreNotFoundUntilEnabledAgain) {
  const BodyHandle body = world.createBody({.kinematic = true});
  const ColliderHandle onBody = world.createCollider({.body = body});
  const ColliderHandle alone = staticBox({0.2f, 0.0f, 0.0f});
  // Created disabled, so the first query must miss it although it lies at the sphere's centre.
  const ColliderHandle trigger = world.createCollider({.trigger = true, .enabled = false});
  EXPECT_THAT(world.overlapSphere({0.0f, 0.0f, 0.0f}, 0.5f), ElementsAre(onBody, alone));
  world.setEnabled(onBody, false);
  world.setEnabled(alone, false);
  EXPECT_THAT(world.overlapSphere({0.0f, 0.0f, 0.0f}, 0.5f), IsEmpty());
  // Enabled in the reverse of creation order; the result must still list onBody first. The box
  // called alone stays disabled and so stays absent.
  world.setEnabled(trigger, true);
  world.setEnabled(onBody, true);
  EXPECT_THAT(world.overlapSphere({0.0f, 0.0f, 0.0f}, 0.5f), ElementsAre(onBody, trigger));
}

// Positions run against creation order (the first box at x = 1.5, the sixth at 0), so neither a
// sort by position nor one by slot gives the expected list.
TEST_F(QueryTest, ResultsComeInCreationOrderWhateverTheSlotsAndPositions) {
  std::vector<ColliderHandle> made;
  for (int i = 0; i < 6; ++i) made.push_back(staticBox({static_cast<float>(5 - i) * 0.3f, 0.0f, 0.0f}));
  // Free two slots and refill them: the new colliders reuse low slots but come last.
  world.destroyCollider(made[0]);
  world.destroyCollider(made[2]);
  const ColliderHandle late1 = staticBox({0.1f, 0.0f, 0.0f});
  const ColliderHandle late2 = staticBox({0.4f, 0.0f, 0.0f});
  // Guards the premise: late2 must sit in the slot of the oldest box. If slots were not reused,
  // slot order would equal creation order and the test would prove nothing.
  ASSERT_EQ(late2.index, made[0].index);
  const auto expected = ElementsAre(made[1], made[3], made[4], made[5], late1, late2);
  EXPECT_THAT(world.overlapSphere({0.75f, 0.0f, 0.0f}, 2.0f), expected);
  // Asked twice, because a query must not disturb the order that the next one reports.
  EXPECT_THAT(world.overlapSphere({0.75f, 0.0f, 0.0f}, 2.0f), expected);
}

// A unit box with its top face at y = 0.5; the sphere (radius 1) sits above its centre.
class SphereAboveBox : public ::testing::TestWithParam<std::pair<float, bool>> {};

// A default collider is centred on the origin, so the sphere touches its top when the centre is at
// 0.5 + 1 = 1.5.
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
  // The turned box covers |x| + |z| up to 0.707, with its side faces 0.5 from the centre. This
  // sphere's centre is 0.92 out along the diagonal, so 0.42 short of touching, yet it lies within
  // the bounding box.
  EXPECT_THAT(world.overlapSphere({0.65f, 0.0f, 0.65f}, 0.1f), IsEmpty());
  EXPECT_THAT(world.overlapSphere({0.6f, 0.0f, 0.0f}, 0.1f), ElementsAre(turned));
  // The query box's nearest corner is (0.55, 0.55), whose sum of 1.1 is well beyond 0.707.
  EXPECT_THAT(world.overlapBox({0.65f, 0.0f, 0.65f}, Vec3(0.1f), {1.0f, 0.0f, 0.0f, 0.0f}), IsEmpty());
  // Here the query box begins at x = 0.65, short of the turned box's edge at 0.707.
  EXPECT_THAT(world.overlapBox({0.75f, 0.0f, 0.0f}, Vec3(0.1f), {1.0f, 0.0f, 0.0f, 0.0f}), ElementsAre(turned));
  // A capsule's rounded end and a hull's slanted face are missed by their boxes too.
  const ColliderHandle capsule =
      world.createCollider({.shape = CapsuleShape{0.5f, 2.0f}, .pose = {{5.0f, 0.0f, 0.0f}}});
  // The capsule is 2 high in all, so its upper cap is centred at y = 0.5. The sphere is 0.45 away
  // from there in both x and y, a distance of 0.636, which leaves 0.136 to the surface against a
  // radius of 0.05.
  EXPECT_THAT(world.overlapSphere({5.45f, 0.95f, 0.0f}, 0.05f), IsEmpty());
  EXPECT_THAT(world.overlapSphere({5.0f, 1.05f, 0.0f}, 0.1f), ElementsAre(capsule));
  const ColliderHandle wedge = world.createCollider(
      {.shape = ConvexMeshShape{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, .pose = {{10.0f, 0.0f, 0.0f}}});
  // The slanted face lies on x + y + z = 1 in the hull's own space. The offset (0.8, 0.8, 0.8)
  // sums to 2.4 and is (2.4 - 1) / 1.732 = 0.81 away from it; (0.2, 0.2, 0.2) sums to 0.6 and is
  // inside.
  EXPECT_THAT(world.overlapSphere({10.8f, 0.8f, 0.8f}, 0.1f), IsEmpty());
  EXPECT_THAT(world.overlapSphere({10.2f, 0.2f, 0.2f}, 0.1f), ElementsAre(wedge));
}

TEST_F(QueryTest, FindsEachColliderOfABodyAndItsTriggers) {
  const BodyHandle body = world.createBody({.pose = {{0.0f, 0.0f, 0.0f}}, .kinematic = true});
  const ColliderHandle left = world.createCollider({.centre = {-1.0f, 0.0f, 0.0f}, .body = body});
  const ColliderHandle right = world.createCollider({.centre = {1.0f, 0.0f, 0.0f}, .body = body});
  // Shares the place of the right collider, so one sphere must report both: triggers are not
  // skipped, and colliders of one body are not merged.
  const ColliderHandle sensor = world.createCollider({.centre = {1.0f, 0.0f, 0.0f}, .trigger = true, .body = body});
  EXPECT_THAT(world.overlapSphere({-1.0f, 0.0f, 0.0f}, 0.2f), ElementsAre(left));
  EXPECT_THAT(world.overlapSphere({1.0f, 0.0f, 0.0f}, 0.2f), ElementsAre(right, sensor));
  // Colliders follow their body, offsets turning with it.
  world.setPose(body, {{0.0f, 10.0f, 0.0f}, quatFromEuler({0.0f, 90.0f, 0.0f})});
  // A quarter turn about Y takes +x to -z, so the right pair moves to z = -1 and the left box to z
  // = 1. No step runs after setPose, so the queries must see the new pose at once.
  EXPECT_THAT(world.overlapSphere({1.0f, 0.0f, 0.0f}, 0.2f), IsEmpty());
  EXPECT_THAT(world.overlapSphere({0.0f, 10.0f, -1.0f}, 0.2f), ElementsAre(right, sensor));
  EXPECT_THAT(world.overlapSphere({0.0f, 10.0f, 1.0f}, 0.2f), ElementsAre(left));
}

// At speed 50 a step of 1/50 s moves the body by 1, ten times the box's half extent. A query still
// using the old place would therefore fail both checks.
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

// A solid for hull colliders: its corners and its faces as triangles (either winding).
struct Solid {
  // Must form a convex shape, since the inside test in PlacedSolid checks the side of each face.
  std::vector<Vec3> corners;
  // Each entry holds three indices into corners; a flat face with four corners is split into two
  // triangles.
  std::vector<std::array<int, 3>> faces;
};

// Built once and kept until the program ends, which lets PlacedSolid hold plain pointers to its
// elements. The order matters: SphereNearHull takes the brick as element 0 and the cut-off corner
// as element 1.
const std::vector<Solid>& solids() {
  static const std::vector<Solid> all{
      // A brick: the unit cube, corner i at (x, y, z) = (i & 1, i & 2, i & 4) less a half.
      {{{-0.5f, -0.5f, -0.5f},
        {0.5f, -0.5f, -0.5f},
        {-0.5f, 0.5f, -0.5f},
        {0.5f, 0.5f, -0.5f},
        {-0.5f, -0.5f, 0.5f},
        {0.5f, -0.5f, 0.5f},
        {-0.5f, 0.5f, 0.5f},
        {0.5f, 0.5f, 0.5f}},
       {{0, 2, 6},
        {0, 6, 4},
        {1, 3, 7},
        {1, 7, 5},
        {0, 1, 5},
        {0, 5, 4},
        {2, 3, 7},
        {2, 7, 6},
        {0, 1, 3},
        {0, 3, 2},
        {4, 5, 7},
        {4, 7, 6}}},
      // A corner of a cube cut off: three square corners and one slanted face.
      {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{0, 1, 2}, {0, 1, 3}, {0, 2, 3}, {1, 2, 3}}},
      // A wedge: a right triangle drawn out along z.
      {{{0, 0, -0.5f}, {1, 0, -0.5f}, {0, 1, -0.5f}, {0, 0, 0.5f}, {1, 0, 0.5f}, {0, 1, 0.5f}},
       {{0, 1, 2}, {3, 4, 5}, {0, 1, 4}, {0, 4, 3}, {0, 2, 5}, {0, 5, 3}, {1, 2, 5}, {1, 5, 4}}},
      // An octahedron: every face slanted, every corner sharp.
      {{{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}},
       {{0, 2, 4}, {0, 2, 5}, {0, 3, 4}, {0, 3, 5}, {1, 2, 4}, {1, 2, 5}, {1, 3, 4}, {1, 3, 5}}},
  };
  return all;
}

// Projects q onto the line and clamps to the ends. For q = (2, 1, 0) and a segment from the origin
// to (1, 0, 0), t = 2 becomes 1 and the distance is 1.414. The ends must differ, as the squared
// length is the divisor.
float distanceToSegment(const Vec3& q, const Vec3& a, const Vec3& b) {
  const float t = glm::clamp(glm::dot(q - a, b - a) / glm::dot(b - a, b - a), 0.0f, 1.0f);
  return glm::length(q - (a + t * (b - a)));
}

// Drops q onto the triangle's plane. If it lands within the triangle the plane distance is the
// answer, otherwise the nearest point is on an edge. The triangle must have an area, or n is zero.
float distanceToTriangle(const Vec3& q, const Vec3& a, const Vec3& b, const Vec3& c) {
  const Vec3 n = glm::cross(b - a, c - a);
  const Vec3 onPlane = q - n * (glm::dot(q - a, n) / glm::dot(n, n));
  // Each cross product points along n when the dropped point is on the inner side of that edge.
  // Reversing the winding flips both n and the products, so either winding works.
  const bool within = glm::dot(glm::cross(b - a, onPlane - a), n) >= 0 &&
                      glm::dot(glm::cross(c - b, onPlane - b), n) >= 0 &&
                      glm::dot(glm::cross(a - c, onPlane - c), n) >= 0;
  if (within) return std::abs(glm::dot(q - a, n)) / glm::length(n);
  return std::min({distanceToSegment(q, a, b), distanceToSegment(q, b, c), distanceToSegment(q, c, a)});
}

// Needs at least one point. For the corners of a convex solid the mean lies strictly inside it,
// which outward relies on.
Vec3 meanOf(const std::vector<Vec3>& points) {
  Vec3 sum(0.0f);
  for (const Vec3& p : points) sum += p;
  return sum / static_cast<float>(points.size());
}

// The solid with its corners moved to where the world has them.
struct PlacedSolid {
  // Not owned; points into the static list returned by solids().
  const Solid* solid;
  // Same order as the solid's own corners, because the face indices are used on this list.
  std::vector<Vec3> corners;
  // Computed from corners by its default initialiser, so it must stay declared after them.
  Vec3 inside = meanOf(corners);
  // Unit normal pointing away from the inside point, whatever the winding. The brick's face {0, 2,
  // 6} gives n = (1, 0, 0), but the centre lies on that side, so the result is (-1, 0, 0). Working
  // from world corners keeps it right under uneven scale.
  Vec3 outward(const std::array<int, 3>& face) const {
    const Vec3 &a = corners[face[0]], &b = corners[face[1]], &c = corners[face[2]];
    const Vec3 n = glm::normalize(glm::cross(b - a, c - a));
    return glm::dot(n, inside - a) > 0 ? -n : n;
  }
  // Zero inside; otherwise the distance to the nearest face.
  float distance(const Vec3& q) const {
    // Stays true only while q is on the inner side of every face. The nearest face distance is
    // positive even for points inside, hence the override at the end.
    bool within = true;
    float nearest = std::numeric_limits<float>::max();
    for (const auto& face : solid->faces) {
      const Vec3 &a = corners[face[0]], &b = corners[face[1]], &c = corners[face[2]];
      within = within && glm::dot(q - a, outward(face)) <= 0;
      nearest = std::min(nearest, distanceToTriangle(q, a, b, c));
    }
    return within ? 0.0f : nearest;
  }
  // Points on every corner, edge and face, each with a direction in which it is the nearest
  // point of the solid: the sum of the normals of the faces that meet there.
  std::vector<std::pair<Vec3, Vec3>> features() const {
    std::vector<std::pair<Vec3, Vec3>> found;
    for (std::size_t corner = 0; corner < corners.size(); ++corner) {
      // A face split into two triangles can count twice at a corner: at the brick's corner 1 the
      // sum is (2, -1, -1). The direction leans, but as a positive mix of the face normals it
      // still has the corner as nearest point.
      Vec3 sum(0.0f);
      for (const auto& face : solid->faces)
        if (std::find(face.begin(), face.end(), static_cast<int>(corner)) != face.end()) sum += outward(face);
      found.push_back({corners[corner], glm::normalize(sum)});
    }
    for (const auto& face : solid->faces) {
      const Vec3 &a = corners[face[0]], &b = corners[face[1]], &c = corners[face[2]];
      found.push_back({(a + b + c) / 3.0f, outward(face)});
      for (int e = 0; e < 3; ++e) {
        // The remainder closes the triangle: for e = 2 the edge runs from the third corner back to
        // the first.
        const int from = face[e], to = face[(e + 1) % 3];
        for (const auto& other : solid->faces) {
          const auto has = [&other](int i) { return std::find(other.begin(), other.end(), i) != other.end(); };
          // Another face holding both ends shares this edge. Faces are told apart by address, so
          // both loops must take them by reference. An edge is met from each of its two faces, and
          // the diagonal of a split face simply yields a point within that face.
          if (&other != &face && has(from) && has(to))
            found.push_back(
                {0.3f * corners[from] + 0.7f * corners[to], glm::normalize(outward(face) + outward(other))});
        }
      }
    }
    return found;
  }
};

// Random worlds of turned boxes, capsules and hulls (scaled unevenly, offset from their object),
// static and on bodies: every sphere query finds exactly the shapes that the distance from the
// sphere's centre says it reaches. Spheres also graze each hull's corners, edges and faces from
// just outside and just inside.
TEST(QueryOnRandomWorlds, SphereFindsExactlyTheShapesItReaches) {
  struct Placed {
    ColliderHandle handle;
    int layer;
    // Holds copies of what it needs, since it outlives the loop pass that built the shape.
    std::function<float(const Vec3&)> distance;  // from a point to the shape, 0 inside
  };
  // A fixed seed, so a failing round and query come up again on the next run.
  std::uint32_t state = 12345;
  // A linear congruential generator that wraps at 32 bits. The low 8 bits, the least random, are
  // dropped; the other 24 fit a float exactly and give a fraction from 0 to just under 1.
  const auto uniform = [&state](float low, float high) {
    state = state * 1664525u + 1013904223u;
    return low + (high - low) * static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
  };
  for (int round = 0; round < 5; ++round) {
    PhysicsWorld world;
    std::vector<Placed> placed;
    std::vector<PlacedSolid> hulls;
    for (int i = 0; i < 150; ++i) {
      const Pose pose{{uniform(-10, 10), uniform(-2, 2), uniform(-10, 10)},
                      glm::normalize(Quat(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)))};
      const int layer = i % 4;
      // One object in five rides a body with the same pose as its collider description, so one
      // expected placement serves both cases. An empty handle leaves the collider static.
      const BodyHandle body = i % 5 == 0 ? world.createBody({.pose = pose, .kinematic = true}) : BodyHandle{};
      // Two of every five objects are hulls, the first on its body and the third static. Both take
      // the same solid, which changes with each group of five.
      if (i % 5 == 2 || i % 5 == 0) {
        const Solid& solid = solids()[(i / 5) % solids().size()];
        const Vec3 scale{uniform(0.3f, 2.5f), uniform(0.3f, 2.5f), uniform(0.3f, 2.5f)};
        const Vec3 centre{uniform(-0.5f, 0.5f), uniform(-0.5f, 0.5f), uniform(-0.5f, 0.5f)};
        std::vector<Vec3> corners;
        // The centre offset is added before scaling, so it is scaled too: an offset of 0.5 under
        // scale 2 ends up 1 away. Rotation and position follow.
        for (const Vec3& p : solid.corners) corners.push_back(pose.position + pose.rotation * ((centre + p) * scale));
        const PlacedSolid placedSolid{&solid, corners};
        std::vector<Vec3> points = solid.corners;
        points.push_back(meanOf(solid.corners));  // a point the hull drops
        const ColliderHandle handle = world.createCollider({.shape = ConvexMeshShape{points},
                                                            .centre = centre,
                                                            .scale = scale,
                                                            .layer = layer,
                                                            .body = body,
                                                            .pose = pose});
        hulls.push_back(placedSolid);
        placed.push_back({handle, layer, [hull = placedSolid](const Vec3& q) { return hull.distance(q); }});
        continue;
      }
      const bool box = i % 3 != 0;
      const Vec3 size =
          box ? Vec3(uniform(0.1f, 1), uniform(0.1f, 1), uniform(0.1f, 1)) : Vec3(uniform(0.1f, 0.6f), 0, 0);
      // The height includes both caps, so it starts at twice the radius and the straight part is
      // never negative.
      const float height = box ? 0.0f : 2 * size.x + uniform(0, 2);
      const ColliderHandle handle = world.createCollider(
          {.shape = box ? ColliderShape{BoxShape{size}} : ColliderShape{CapsuleShape{size.x, height}},
           .layer = layer,
           .body = body,
           .pose = pose});
      // A capsule is treated as a box without width around its middle segment, later rounded by
      // the radius. Radius 0.5 and height 2 give a half length of 0.5.
      const Vec3 extent = box ? size : Vec3(0, height / 2 - size.x, 0);
      const float rounding = box ? 0.0f : size.x;
      placed.push_back({handle, layer, [=](const Vec3& q) {
                          const Vec3 local = glm::inverse(pose.rotation) * (q - pose.position);
                          // The clamp finds the nearest point of the box or segment. For that
                          // capsule and local point (0, 1.05, 0) this is 0.55 - 0.5 = 0.05; points
                          // inside come out as 0.
                          return std::max(glm::length(local - glm::clamp(local, -extent, extent)) - rounding, 0.0f);
                        }});
    }
    // What a query must find; nothing when a shape lies too near the sphere's surface to tell.
    const auto expect = [&](const Vec3& centre, float radius, std::uint32_t mask) {
      std::vector<ColliderHandle> expected;
      for (const Placed& p : placed) {
        // Tested before the gap, so a doubtful shape on an unselected layer does not discard the
        // query.
        if (!((mask >> p.layer) & 1u)) continue;
        const float gap = p.distance(centre) - radius;
        // One doubtful shape voids the whole expectation, because the result is compared as a
        // complete list. The type is spelled out so that both returns of the lambda agree.
        if (std::abs(gap) < 1e-3f) return std::optional<std::vector<ColliderHandle>>{};
        if (gap <= 0) expected.push_back(p.handle);
      }
      return std::optional{expected};
    };
    for (int q = 0; q < 300; ++q) {
      const Vec3 centre{uniform(-10, 10), uniform(-2, 2), uniform(-10, 10)};
      const float radius = uniform(0.1f, 2.5f);
      // Even queries see only layers 0 and 2 of the four in use.
      const std::uint32_t mask = q % 2 ? kAllLayers : 0b0101u;
      if (const auto expected = expect(centre, radius, mask)) {
        EXPECT_EQ(world.overlapSphere(centre, radius, mask), *expected) << "round " << round << " query " << q;
      }
    }
    for (std::size_t h = 0; h < hulls.size(); ++h) {
      for (const auto& [point, direction] : hulls[h].features()) {
        const float radius = uniform(0.05f, 2.0f);
        // Larger than the 0.001 within which expect gives up, so the grazed hull itself is always
        // decided. The radius is at least 0.05, so the sphere's centre stays outside the hull even
        // at -0.004.
        for (const float gap : {-0.004f, 0.004f}) {
          const Vec3 centre = point + direction * (radius + gap);
          // Checks the test's own geometry before the world is asked: the feature must really be
          // the nearest point along its direction.
          ASSERT_NEAR(hulls[h].distance(centre) - radius, gap, 1e-4f) << "the sphere does not graze the hull";
          // Asks about the whole world, as the sphere may also reach neighbouring shapes; any of
          // those can make the case undecidable.
          const auto expected = expect(centre, radius, kAllLayers);
          if (!expected) continue;
          EXPECT_EQ(world.overlapSphere(centre, radius), *expected)
              << "round " << round << " hull " << h << " at " << point.x << " " << point.y << " " << point.z
              << (gap < 0 ? ", just inside" : ", just outside");
        }
      }
    }
  }
}

// A brick-like hull (a unit cube's corners and its centre), scaled (2, 1, 1) and turned a quarter
// about Y, at (10, 0, 0): in the world it reaches 0.5 along x and y and 1 along z. A cut-off corner
// of a cube, scaled 2, rides a body at (0, 0, 5) one unit off its object: its square corner is at
// (1, 0, 5), its slanted face lies on x + y + z = 8.
struct HullCase {
  const char* what;
  Vec3 centre;
  float radius;
  bool found;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// HullCase.
void PrintTo(const HullCase& c, std::ostream* out) { *out << c.what; }

const Vec3 kDiagonal = glm::normalize(Vec3(1.0f));
const Vec3 kBrickCorner{10.5f, 0.5f, 1.0f};
const Vec3 kSquareCorner{1.0f, 0.0f, 5.0f};
// The mean of the slanted face's corners (3, 0, 5), (1, 2, 5) and (1, 0, 7); its normal is
// kDiagonal.
const Vec3 kSlantCentre{1.0f + 2.0f / 3.0f, 2.0f / 3.0f, 5.0f + 2.0f / 3.0f};

class SphereNearHull : public ::testing::TestWithParam<HullCase> {};

TEST_P(SphereNearHull, FindsTheHullOnlyWhenReachingIt) {
  PhysicsWorld world;
  std::vector<Vec3> brickPoints = solids()[0].corners;
  // An interior point, which must not change the hull.
  brickPoints.push_back(Vec3(0.0f));
  const ColliderHandle brick =
      world.createCollider({.shape = ConvexMeshShape{brickPoints},
                            .scale = {2.0f, 1.0f, 1.0f},
                            .pose = {{10.0f, 0.0f, 0.0f}, quatFromEuler({0.0f, 90.0f, 0.0f})}});
  const BodyHandle body = world.createBody({.pose = {{0.0f, 0.0f, 5.0f}}, .kinematic = true});
  const ColliderHandle corner = world.createCollider(
      {.shape = ConvexMeshShape{solids()[1].corners}, .centre = {0.5f, 0.0f, 0.0f}, .scale = Vec3(2.0f), .body = body});
  const HullCase& c = GetParam();
  const auto found = world.overlapSphere(c.centre, c.radius);
  std::vector<ColliderHandle> expected;
  // The brick ends at z = 1 and the other hull starts at z = 5, so the sphere's z tells which is
  // meant. Comparing whole lists also proves that the other hull is not reported.
  if (c.found) expected.push_back(c.centre.z < 3.0f ? brick : corner);
  EXPECT_EQ(found, expected) << c.what;
}

// The cases come in pairs around contact. The edge sphere is 0.2 off in x and y, so 0.2828 away:
// radius 0.28 misses and 0.286 reaches. Points with z beyond 0.5 are near the brick only because
// its scale doubles that axis. Radius 0 makes the query a point test.
INSTANTIATE_TEST_SUITE_P(
    Cases, SphereNearHull,
    ::testing::Values(HullCase{"just outside a corner", kBrickCorner + kDiagonal * 0.505f, 0.5f, false},
                      HullCase{"just inside a corner", kBrickCorner + kDiagonal * 0.495f, 0.5f, true},
                      HullCase{"just above the top face", {10.2f, 0.803f, 0.7f}, 0.3f, false},
                      HullCase{"just into the top face", {10.2f, 0.797f, 0.7f}, 0.3f, true},
                      HullCase{"just off the long edge", {10.5f + 0.2f, 0.5f + 0.2f, 0.3f}, 0.28f, false},
                      HullCase{"just over the long edge", {10.5f + 0.2f, 0.5f + 0.2f, 0.3f}, 0.286f, true},
                      HullCase{"beyond the scaled end", {10.0f, 0.0f, 1.2f}, 0.19f, false},
                      HullCase{"at the scaled end", {10.0f, 0.0f, 1.2f}, 0.21f, true},
                      HullCase{"a point inside", {10.1f, 0.1f, -0.8f}, 0.0f, true},
                      HullCase{"just off the slanted face", kSlantCentre + kDiagonal * 0.405f, 0.4f, false},
                      HullCase{"just into the slanted face", kSlantCentre + kDiagonal * 0.395f, 0.4f, true},
                      HullCase{"just outside the square corner", kSquareCorner - kDiagonal * 0.505f, 0.5f, false},
                      HullCase{"just inside the square corner", kSquareCorner - kDiagonal * 0.495f, 0.5f, true}));

}  // namespace
}  // namespace sw::test
