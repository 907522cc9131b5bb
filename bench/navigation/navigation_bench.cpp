/*
 * Times building a navmesh from geometry, building it from a stored bake, and updating a crowd on
 * it. All three start from the same generated level, so the two bake times can be compared
 * directly and the crowd walks the same ground. The crowd is kept busy by giving agents that
 * arrive a new target outside the timed part.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "platform/navigation/nav_bake_cache.h"
#include "platform/navigation/nav_world.h"

namespace sw {
namespace {

// A 60 x 60 level of 30 x 30 ground quads with 20 boxes spread on a ring, turned at various angles.
NavBakeInput level() {
  // 31 x 31 vertices, 2 units apart, with x running fastest: the vertex at column x of line z has
  // index z * 31 + x.
  NavBakeInput input;
  constexpr int kQuads = 30;
  constexpr float kSize = 60.0f;
  for (int z = 0; z <= kQuads; ++z)
    for (int x = 0; x <= kQuads; ++x)
      input.vertices.emplace_back(-kSize / 2 + kSize * x / kQuads, 0.0f, -kSize / 2 + kSize * z / kQuads);
  for (int z = 0; z < kQuads; ++z) {
    for (int x = 0; x < kQuads; ++x) {
      // For x = 2, z = 1 this gives a = 33 and b = 64, so the triangles are 33, 64, 65 and 33, 65,
      // 34. Both wind the same way, with their normals pointing up; swapping two indices would
      // turn a triangle face down.
      const int a = z * (kQuads + 1) + x;
      const int b = a + kQuads + 1;
      input.indices.insert(input.indices.end(), {a, b, b + 1, a, b + 1, a + 1});
    }
  }
  for (int i = 0; i < 20; ++i) {
    // 0.314159 is a twentieth of a full turn, and the radius cycles through 8, 15 and 22. Box 4
    // stands at 72 degrees and radius 15, turned by 92.
    const float angle = static_cast<float>(i) * 0.314159f;
    const float radius = 8.0f + static_cast<float>(i % 3) * 7.0f;
    input.obstacles.push_back({Vec3(radius * std::cos(angle), 1.0f, radius * std::sin(angle)), Vec3(1.5f, 1.0f, 0.8f),
                               static_cast<float>(i) * 23.0f});
  }
  return input;
}

void BM_BakeLevelWithTwentyBoxes(benchmark::State& state) {
  const NavBakeInput input = level();
  for (auto _ : state) {
    auto world = NavWorld::bake({}, input);
    benchmark::DoNotOptimize(world);
  }
}
BENCHMARK(BM_BakeLevelWithTwentyBoxes)->Unit(benchmark::kMillisecond);

// The same level when an earlier run kept its bake: the file is read and the navmesh built from it.
void BM_BakeLevelFromItsKeptBake(benchmark::State& state) {
  const NavBakeInput input = level();
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "sw_bench_nav_cache";
  // Clears what an earlier run left, so the untimed bake below is the one that fills the cache and
  // the loop reads only its result.
  std::filesystem::remove_all(folder);
  const NavBakeCache cache(folder.string());
  NavWorld::bake({}, input, &cache);
  for (auto _ : state) {
    auto world = NavWorld::bake({}, input, &cache);
    benchmark::DoNotOptimize(world);
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_BakeLevelFromItsKeptBake)->Unit(benchmark::kMillisecond);

// Agents cross the level between opposite points of a circle, new target on arrival, so they keep meeting.
void BM_CrowdUpdate(benchmark::State& state) {
  auto world = NavWorld::bake({}, level());
  const int count = static_cast<int>(state.range(0));
  std::vector<NavAgentId> agents;
  std::vector<int> legs(static_cast<size_t>(count), 0);
  // Each leg adds half a turn, so even legs end at the agent's start and odd ones opposite it.
  // With 6 agents, agent 1 goes from about (13, 22.5) to (-13, -22.5). Radius 26 lies inside the
  // ground's edge at 30 and outside the outermost box centres at 22.
  auto pointOnCircle = [](int i, int count_, int leg) {
    const float angle =
        6.2831853f * static_cast<float>(i) / static_cast<float>(count_) + 3.14159265f * static_cast<float>(leg);
    return Vec3(26.0f * std::cos(angle), 0.0f, 26.0f * std::sin(angle));
  };
  for (int i = 0; i < count; ++i) {
    NavAgentParams params;
    params.priority = i % 3;
    agents.push_back(world->addAgent(pointOnCircle(i, count, 0), params));
    world->setDestination(agents.back(), pointOnCircle(i, count, 1));
  }
  // Half a second of updates gets the agents under way before timing starts.
  for (int i = 0; i < 30; ++i) world->update(1.0f / 60.0f);
  for (auto _ : state) {
    world->update(1.0f / 60.0f);
    state.PauseTiming();
    for (int i = 0; i < count; ++i) {
      if (!world->hasArrived(agents[static_cast<size_t>(i)])) continue;
      // legs counts arrivals, and leg 1 was set at the start, so the first arrival asks for leg 2,
      // the way back. Without new targets the agents would come to rest and the loop would time an
      // idle crowd.
      world->setDestination(agents[static_cast<size_t>(i)],
                            pointOnCircle(i, count, ++legs[static_cast<size_t>(i)] + 1));
    }
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CrowdUpdate)->Arg(6)->Arg(25)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sw
