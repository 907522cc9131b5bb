// One frame of a six-character race in full swing: World1's third level (Building3, six stone
// groups) with NumberOfCompetitors raised to 6, played by the built-in player for 15 s of game
// time before the frames are measured.
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>

#include "app/auto_player.h"
#include "app/registration.h"
#include "building/building.h"
#include "flow/main_game.h"
#include "platform/animation/animation_system.h"
#include "platform/audio/audio_device.h"
#include "platform/core/random.h"
#include "platform/data/scene_file.h"
#include "platform/input/move_input.h"
#include "platform/navigation/navigation_system.h"
#include "platform/physics/physics_system.h"
#include "platform/storage/preference_store.h"
#include "source_assets.h"

namespace {

// Counted from 0, so 2 is the third level. It is both the stored Level and the entry of
// NumberOfCompetitors that is raised; the two must agree, or the extra characters go to a level
// that is not played.
constexpr int kLevel = 2;
constexpr int kCharacters = 6;
constexpr double kWarmUpSeconds = 15;

// The constructor loads the race and plays it through the warm-up, so a finished object is ready
// to measure. Members are destroyed in reverse order: the player goes before the engine it was
// built on, and the engine before the store, audio and input it holds by pointer.
struct SixCharacterRace {
  sw::PreferenceStore prefs{(std::filesystem::temp_directory_path() / "sw_bench_race.sqlite").string()};
  sw::AudioDevice audio{sw::AudioSettings{true}};
  sw::MoveInput input{sw::FloatingJoystick::Settings{}};
  sw::AssetRegistry assets{SW_ASSET_DIR};
  sw::Engine engine;
  sw::app::AutoPlayer player{engine};

  SixCharacterRace() {
    sw::app::registerComponentTypes();
    sw::app::addAssetLoaders(assets);
    prefs.setInt("World", 0);
    prefs.setInt("Level", kLevel);
    engine.provide(&prefs);
    engine.provide(&audio);
    engine.provide(&input);
    // The callback captures this, so the object must stay at the address where it was built.
    input.setAutopilot([this] { return player.axes(); });
    // Seeded before loading, so draws from sw::Random start from the same point in each run.
    sw::Random::seed(4);
    nlohmann::json world = nlohmann::json::parse(assets.readText("scenes/World1.json"));
    // Only the parsed copy is changed, and the asset file keeps its own number. Index 0 matches
    // the World stored above.
    for (auto& object : world["objects"])
      if (object.contains("components"))
        for (auto& component : object["components"])
          if (component["type"] == "MainGame") component["LevelSystem"][0]["NumberOfCompetitors"][kLevel] = kCharacters;
    auto scene = std::make_unique<sw::Scene>("World1");
    sw::loadSceneText(*scene, assets, world.dump(), "scenes/World1.json");
    engine.setScene(std::move(scene));
    while (sw::Time::time() < kWarmUpSeconds) frame();
  }
  // Input comes first so that the engine's frame runs on the axes just asked of the player.
  void frame() {
    input.update();
    engine.frame(1.0 / 60.0);
  }
};

void BM_SixCharacterRaceFrame(benchmark::State& state) {
  SixCharacterRace race;
  sw::Scene& scene = *race.engine.scene();
  for (auto _ : state) race.frame();
  // The parts, measured on the same race afterwards.
  using clock = std::chrono::steady_clock;
  // Gives the mean of 200 calls in microseconds: 0.04 s in total is 0.04 / 200 * 1e6 = 200. The
  // calls advance the live race, so each part starts from what the one before left, and they have
  // to follow the timed frames.
  auto time = [&](auto&& work) {
    auto t0 = clock::now();
    for (int i = 0; i < 200; ++i) work();
    return std::chrono::duration<double>(clock::now() - t0).count() / 200 * 1e6;
  };
  state.counters["physics_step_us"] = time([&] { scene.system<sw::PhysicsSystem>().onPhysicsStep(0.02f); });
  state.counters["crowd_us"] = time([&] { scene.system<sw::NavigationSystem>().onFrameUpdate(1.0f / 60); });
  state.counters["animation_us"] = time([&] { scene.system<sw::AnimationSystem>().onAnimate(1.0f / 60); });
  auto* game = scene.findWithTag("MainGame")->getComponent<sw::MainGame>();
  state.counters["characters"] = static_cast<double>(game->ListCompetitors.size());
  state.counters["bricks_laid"] = game->DefaultBuilding->getComponent<sw::Building>()->LengthBuildBrick;
}
// 15 s of game time: the race is still running when the measurement ends.
BENCHMARK(BM_SixCharacterRaceFrame)->Unit(benchmark::kMicrosecond)->Iterations(900);

}  // namespace
