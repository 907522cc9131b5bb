// A building of N bricks collapsing, as a lost site's finale lets it go: every brick a convex hull,
// the lowest fifth left standing without a body, the rest loosened all at once. The bricks lie in
// courses round a square, each a little off its place and turned, so the walls give way and
// tumble instead of standing. Measured through whole frames of the engine (60 fps, physics
// every 0.02 s), the transforms following the bodies as in the game.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>

#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/physics_types.h"
#include "platform/physics/rigid_body.h"

namespace sw {
namespace {

constexpr float kBrickLength = 0.4f, kBrickHeight = 0.2f, kBrickDepth = 0.2f;
constexpr int kBricksPerSide = 25;
constexpr float kLooseBrickMass = 0.1f;
constexpr double kFrame = 1.0 / 60.0;
constexpr int kFallingFrames = 90;

std::vector<Vec3> brickCorners() {
  std::vector<Vec3> corners;
  for (float x : {-0.5f, 0.5f})
    for (float y : {-0.5f, 0.5f})
      for (float z : {-0.5f, 0.5f}) corners.emplace_back(x * kBrickLength, y * kBrickHeight, z * kBrickDepth);
  return corners;
}

class CollapsingBuilding {
public:
  explicit CollapsingBuilding(int bricks) {
    registerPhysicsTypes();
    Random::seed(7);
    engine.setScene(std::make_unique<Scene>("Collapse"));
    Scene& scene = *engine.scene();
    GameObject* ground = scene.createObject("Ground");
    ground->transform().setPosition({0, -0.5f, 0});
    ground->addComponent<BoxCollider>()->setSize({60, 1, 60});
    const float half = kBricksPerSide * kBrickLength * 0.5f;
    for (int i = 0; i < bricks; ++i) {
      const int course = i / (4 * kBricksPerSide);
      const int side = i / kBricksPerSide % 4;
      // Every other course shifted by half a brick, as walls are laid.
      const float along =
          (static_cast<float>(i % kBricksPerSide) + 0.5f * static_cast<float>(course % 2)) * kBrickLength - half;
      const float y = (static_cast<float>(course) + 0.5f) * kBrickHeight;
      const Vec3 onSide[4] = {{along, y, -half}, {half, y, along}, {-along, y, half}, {-half, y, -along}};
      const Vec3 off{Random::range(-0.04f, 0.04f), 0.0f, Random::range(-0.04f, 0.04f)};
      GameObject* brick = scene.createObject("Brick");
      brick->transform().setPosition(onSide[side] + off);
      brick->transform().setEulerAngles({0, static_cast<float>(side) * 90.0f + Random::range(-6.0f, 6.0f), 0});
      if (i >= bricks / 5) {
        auto* body = brick->addComponent<RigidBody>();
        body->setKinematic(true);
        body->setMass(kLooseBrickMass);
        loose.push_back(body);
      }
      brick->addComponent<MeshCollider>()->setPoints(brickCorners());
    }
    engine.frame(kFrame);
  }

  void letGo() {
    for (RigidBody* body : loose) body->setKinematic(false);
  }

  Engine engine;
  std::vector<RigidBody*> loose;
};

void BM_CollapseOfASyntheticBuilding(benchmark::State& state) {
  using clock = std::chrono::steady_clock;
  double falling = 0, slowest = 0;
  long frames = 0;
  std::unique_ptr<CollapsingBuilding> building;
  for (auto _ : state) {
    state.PauseTiming();
    building.reset();
    building = std::make_unique<CollapsingBuilding>(static_cast<int>(state.range(0)));
    building->letGo();
    state.ResumeTiming();
    for (int f = 0; f < kFallingFrames; ++f) {
      const auto t0 = clock::now();
      building->engine.frame(kFrame);
      const double spent = std::chrono::duration<double>(clock::now() - t0).count();
      falling += spent;
      slowest = std::max(slowest, spent);
      ++frames;
    }
  }
  state.counters["falling_frame_ms"] = falling / static_cast<double>(frames) * 1e3;
  state.counters["slowest_frame_ms"] = slowest * 1e3;
}
BENCHMARK(BM_CollapseOfASyntheticBuilding)->Arg(535)->Arg(1500)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
}  // namespace sw
