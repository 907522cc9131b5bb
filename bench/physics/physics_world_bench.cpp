/*
 * Times one physics step and several sphere queries on a populated level, through the wrapper and,
 * for the step and one query, on Bullet directly. Each benchmark builds its own level, so none
 * sees what another moved. The step benchmarks steer the characters before each step; the query
 * benchmarks never step, so every iteration asks the same question of a world at rest.
 */
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>

#include "platform/physics/physics_world.h"

namespace sw {
namespace {

constexpr float kStep = 1.0f / 50.0f;

// A level: ground, 100 stones, 300 kinematic bricks (8-point hulls), 50 coins, 6 characters
// (dynamic, rotation locked), settled for a second before measuring.
class Level {
public:
  Level() {
    world.createCollider({.shape = BoxShape{{40.0f, 0.5f, 40.0f}}, .pose = {{0.0f, -0.5f, 0.0f}}});
    // A 10 x 10 grid, 6 apart, from -27 to 27 both ways: stone 37 is at x = 15, z = -9. No body is
    // given, unlike for the bricks, coins and characters.
    for (int i = 0; i < 100; ++i) {
      const float x = static_cast<float>(i % 10) * 6.0f - 27.0f;
      const float z = static_cast<float>(i / 10) * 6.0f - 27.0f;
      world.createCollider({.shape = BoxShape{{0.6f, 0.5f, 0.6f}}, .pose = {{x, 0.5f, z}}});
    }
    const ConvexMeshShape brick{{{-0.2f, -0.1f, -0.1f},
                                 {0.2f, -0.1f, -0.1f},
                                 {0.2f, 0.1f, -0.1f},
                                 {-0.2f, 0.1f, -0.1f},
                                 {-0.2f, -0.1f, 0.1f},
                                 {0.2f, -0.1f, 0.1f},
                                 {0.2f, 0.1f, 0.1f},
                                 {-0.2f, 0.1f, 0.1f}}};
    // 15 lines of 20, 3 apart, at heights 0.1, 0.3 and 0.5 in turn: brick 47 is at x = -7.5, y =
    // 0.5, z = -16. The hull reaches 0.1 below its centre, so the lowest bricks just meet the
    // ground. They hang in place because they are kinematic.
    for (int i = 0; i < 300; ++i) {
      const float x = static_cast<float>(i % 20) * 3.0f - 28.5f;
      const float z = static_cast<float>(i / 20) * 3.0f - 22.0f;
      const BodyHandle body =
          world.createBody({.pose = {{x, 0.1f + 0.2f * static_cast<float>(i % 3), z}}, .kinematic = true});
      world.createCollider({.shape = brick, .layer = 2, .body = body});
      bricks.push_back(body);
    }
    for (int i = 0; i < 50; ++i) {
      const BodyHandle coin = world.createBody(
          {.pose = {{static_cast<float>(i % 10) - 4.5f, 1.0f + static_cast<float>(i / 10), 3.0f}}, .mass = 0.1f});
      world.createCollider({.shape = BoxShape{{0.15f, 0.03f, 0.15f}}, .layer = 3, .body = coin});
    }
    for (int i = 0; i < 6; ++i) {
      BodyDesc desc{.pose = {{static_cast<float>(i) * 4.0f - 10.0f, 0.0f, -3.0f}}, .mass = 70.0f};
      // Without the lock the upright capsules could tip over when pushed or driven.
      desc.locks = AxisLocks::fixedRotation();
      const BodyHandle character = world.createBody(desc);
      // The centre is raised by 0.9, half of 1.8, which puts the body's position at the
      // character's feet. The queries add 1.0 to that position to aim at the middle of the body.
      world.createCollider(
          {.shape = CapsuleShape{0.4f, 1.8f}, .centre = {0.0f, 0.9f, 0.0f}, .layer = 1, .body = character});
      characters.push_back(character);
    }
    for (int i = 0; i < 50; ++i) world.step(kStep);
  }

  // Characters run in circles, as in a race; one carried brick moves with its character.
  void drive(int frame) {
    for (std::size_t i = 0; i < characters.size(); ++i) {
      // The heading turns 0.05 rad a frame, 2.5 rad/s at 50 steps a second, so a speed of 4 gives
      // circles of radius 1.6, one round in about 126 frames. Adding i keeps the characters out of
      // phase. The vertical velocity is passed through, since writing 0 would cancel gravity's
      // pull each frame.
      const float angle = static_cast<float>(frame) * 0.05f + static_cast<float>(i);
      world.setVelocity(characters[i],
                        {4.0f * std::cos(angle), world.velocity(characters[i]).y, 4.0f * std::sin(angle)});
    }
    const Pose carrier = world.pose(characters[0]);
    // 2.2 above the feet clears the 1.8 tall capsule, so the carried brick does not press on its
    // carrier.
    world.setPose(bricks[0], {carrier.position + Vec3(0.0f, 2.2f, 0.0f)});
  }

  PhysicsWorld world;
  // In creation order; index 0 is the carried brick and the character carrying it.
  std::vector<BodyHandle> bricks;
  std::vector<BodyHandle> characters;
};

void BM_LevelStep(benchmark::State& state) {
  Level level;
  int frame = 0;
  for (auto _ : state) {
    level.drive(frame++);
    level.world.step(kStep);
    benchmark::DoNotOptimize(level.world.collisionBegins().size());
  }
}
BENCHMARK(BM_LevelStep);

// Bullet's own step on the same world: what the wrapper adds is the difference to BM_LevelStep.
void BM_LevelStepBulletAlone(benchmark::State& state) {
  Level level;
  btDynamicsWorld& bullet = level.world.bulletWorld();
  int frame = 0;
  for (auto _ : state) {
    level.drive(frame++);
    // With 0 as the maximum of substeps, Bullet makes one step of exactly the given time and
    // neither accumulates nor interpolates, so each iteration does one step's work.
    bullet.stepSimulation(kStep, 0, kStep);
    benchmark::DoNotOptimize(bullet.getDispatcher()->getNumManifolds());
  }
}
BENCHMARK(BM_LevelStepBulletAlone);

// Counts what Bullet's contact test finds, touching or overlapping only, as the wrapper's query asks.
struct CountTouching : btCollisionWorld::ContactResultCallback {
  CountTouching() { m_closestDistanceThreshold = 0.0f; }
  btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper*, int, int, const btCollisionObjectWrapper*,
                           int, int) override {
    // Called once per contact point, so an object touched at several points counts several times.
    // The points counter is therefore not the same measure as the found counter of the wrapper's
    // queries.
    ++found;
    return 0.0f;
  }
  std::size_t found = 0;
};

// Bullet's contact test of a sphere object, the same sphere as BM_LevelOverlapSphere, same world.
void BM_LevelContactTestBulletAlone(benchmark::State& state) {
  Level level;
  btDynamicsWorld& bullet = level.world.bulletWorld();
  btSphereShape sphere(1.5f);
  btCollisionObject probe;
  // The probe is never added to the world and keeps only a pointer to the sphere, which has to
  // outlive it.
  probe.setCollisionShape(&sphere);
  const Vec3 centre = level.world.pose(level.characters[0]).position + Vec3(0.0f, 1.0f, 0.0f);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(centre.x, centre.y, centre.z)));
  std::size_t found = 0;
  for (auto _ : state) {
    // A new counter for each pass, or the points of all iterations would add up.
    CountTouching count;
    bullet.contactTest(&probe, count);
    found = count.found;
    benchmark::DoNotOptimize(found);
  }
  state.counters["points"] = static_cast<double>(found);
}
BENCHMARK(BM_LevelContactTestBulletAlone);

void BM_LevelOverlapSphere(benchmark::State& state) {
  Level level;
  std::size_t found = 0;
  for (auto _ : state) {
    // The pose lookup is inside the loop and so part of the measured time.
    const auto hits =
        level.world.overlapSphere(level.world.pose(level.characters[0]).position + Vec3(0.0f, 1.0f, 0.0f), 1.5f);
    found = hits.size();
    benchmark::DoNotOptimize(found);
  }
  state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(BM_LevelOverlapSphere);

// The query beside a brick, away from the characters.
void BM_LevelOverlapSphereAmongBricks(benchmark::State& state) {
  Level level;
  std::size_t found = 0;
  for (auto _ : state) {
    // Within reach are brick 0 at x = -28.5, the stone at (-27, -21) and the ground; brick 1, at x
    // = -25.5, is too far.
    const auto hits = level.world.overlapSphere({-27.5f, 0.5f, -22.0f}, 1.5f);
    found = hits.size();
    benchmark::DoNotOptimize(found);
  }
  state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(BM_LevelOverlapSphereAmongBricks);

// As a character's stone search makes it: only the layer of the stones (and the ground) counts.
void BM_LevelOverlapSphereOneLayer(benchmark::State& state) {
  Level level;
  std::size_t found = 0;
  for (auto _ : state) {
    // The mask has one bit per layer. Bit 0 takes the ground and the stones, which were created
    // without naming a layer; the bricks on layer 2 would need 1u << 2.
    const auto hits = level.world.overlapSphere({-27.0f, 1.0f, -25.5f}, 1.5f, 1u << 0);
    found = hits.size();
    benchmark::DoNotOptimize(found);
  }
  state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(BM_LevelOverlapSphereOneLayer);

}  // namespace
}  // namespace sw
