// Loading and assembling World1, copying the largest building, the built-in player's headless
// speed on the first level with the frame split by part, and the finale of the largest building.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "app/auto_player.h"
#include "app/registration.h"
#include "building/building.h"
#include "competitors/competitors.h"
#include "flow/level_check.h"
#include "flow/main_game.h"
#include "platform/animation/animation_system.h"
#include "platform/audio/audio_device.h"
#include "platform/data/asset_fact_cache.h"
#include "platform/data/scene_file.h"
#include "platform/input/move_input.h"
#include "platform/navigation/nav_bake_cache.h"
#include "platform/navigation/navigation_system.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/null_renderer.h"
#include "platform/render/render_system.h"
#include "platform/storage/preference_store.h"
#include "source_assets.h"

namespace {

struct Game {
  sw::PreferenceStore prefs;
  sw::AudioDevice audio{sw::AudioSettings{true}};
  sw::MoveInput input{sw::FloatingJoystick::Settings{}};
  sw::AssetRegistry assets{SW_ASSET_DIR};
  sw::Engine engine;

  explicit Game(int level) : prefs((std::filesystem::temp_directory_path() / "sw_bench_game.sqlite").string()) {
    sw::app::registerComponentTypes();
    sw::app::addAssetLoaders(assets);
    prefs.setInt("World", 0);
    prefs.setInt("Level", level);
    engine.provide(&prefs);
    engine.provide(&audio);
    engine.provide(&input);
  }
  // As the game opens a scene file: with the check that refuses an unplayable world.
  void open() {
    auto scene = std::make_unique<sw::Scene>("World1");
    sw::loadSceneFile(*scene, assets, "scenes/World1.json", sw::refuseUnplayableWorld);
    engine.setScene(std::move(scene));
  }
};

void BM_LoadWorld1AssemblingItsLargestLevel(benchmark::State& state) {
  Game game(0);
  game.open();  // warm the asset cache as a running game has it after its first level
  // The last level is the largest: the most characters, the biggest building, the whole city.
  for (sw::GameObject* o : game.engine.scene()->objects())
    if (auto* main = o->getComponent<sw::MainGame>())
      game.prefs.setInt("Level", static_cast<int>(main->Levels.size()) - 1);
  game.open();
  for (auto _ : state) game.open();
}
BENCHMARK(BM_LoadWorld1AssemblingItsLargestLevel)->Unit(benchmark::kMillisecond);

// The level check of World1 with its palette grown to N entries of one colour: the report names
// the colour once, and the time grows with N log N (a million entries took minutes when each
// repeat was reported and every report line searched).
void BM_LevelCheckOfARepeatedPalette(benchmark::State& state) {
  Game game(0);
  sw::Scene world("World1");
  sw::loadSceneFile(world, game.assets, "scenes/World1.json");
  for (sw::GameObject* o : world.objects())
    if (auto* main = o->getComponent<sw::MainGame>())
      main->Colors.assign(static_cast<std::size_t>(state.range(0)), sw::Color(1, 0, 0, 1));
  for (auto _ : state) benchmark::DoNotOptimize(sw::checkWorldScene(world, "scenes/World1.json", 0));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LevelCheckOfARepeatedPalette)
    ->RangeMultiplier(10)
    ->Range(1000, 1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// World1 loaded as a new process loads it at a new player's first level: no asset read yet. With
// Arg 1 the navmesh and the level check's facts about the buildings come from the run before, as
// they do from a player's second start on.
void BM_FirstLoadOfWorld1(benchmark::State& state) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "sw_bench_first_load";
  std::filesystem::remove_all(folder);
  sw::NavBakeCache bakes((folder / "navmesh").string());
  sw::AssetFactCache facts((folder / "facts").string());
  const auto keep = [&](Game& game) {
    game.engine.provide(&bakes);
    game.engine.provide(&facts);
  };
  if (state.range(0) == 1) {
    Game warm(0);
    keep(warm);
    warm.open();
  }
  for (auto _ : state) {
    state.PauseTiming();
    {
      Game game(0);
      if (state.range(0) == 1) keep(game);
      state.ResumeTiming();
      game.open();
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FirstLoadOfWorld1)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_CopyLargestBuildingTemplate(benchmark::State& state) {
  Game game(0);
  game.open();
  std::shared_ptr<sw::Template> largest;
  std::size_t most = 0;
  for (const auto& file : std::filesystem::directory_iterator(std::string(SW_ASSET_DIR) + "/templates/buildings")) {
    auto t = game.assets.get<sw::Template>("templates/buildings/" + file.path().filename().string());
    std::vector<sw::Component*> all;
    std::size_t count = 0;
    std::vector<sw::GameObject*> stack{t->root};
    while (!stack.empty()) {
      sw::GameObject* o = stack.back();
      stack.pop_back();
      ++count;
      for (auto* c : o->children()) stack.push_back(c);
    }
    if (count > most) {
      most = count;
      largest = t;
    }
  }
  sw::Scene& scene = *game.engine.scene();
  for (auto _ : state) {
    sw::GameObject* copy = scene.instantiate(*largest->root);
    scene.destroyImmediate(copy);
    scene.endFrame();
  }
  state.counters["objects"] = static_cast<double>(most);
}
BENCHMARK(BM_CopyLargestBuildingTemplate)->Unit(benchmark::kMicrosecond);

// One minute of the first level played by the built-in player, frame by frame.
void BM_AutoplayFirstLevel(benchmark::State& state) {
  using clock = std::chrono::steady_clock;
  double gameSeconds = 0, wallSeconds = 0, physics = 0, navigation = 0, animation = 0, total = 0;
  long frames = 0;
  for (auto _ : state) {
    Game game(0);
    sw::app::AutoPlayer player(game.engine);
    game.input.setAutopilot([&player] { return player.axes(); });
    game.open();
    auto start = clock::now();
    for (int f = 0; f < 3600; ++f) {
      game.input.update();
      auto t0 = clock::now();
      game.engine.frame(1.0 / 60.0);
      total += std::chrono::duration<double>(clock::now() - t0).count();
      ++frames;
    }
    wallSeconds += std::chrono::duration<double>(clock::now() - start).count();
    gameSeconds += sw::Time::time();
    // The parts, measured once more on the running level: one physics step, one navigation
    // update and one animation advance.
    sw::Scene& scene = *game.engine.scene();
    auto time = [&](auto&& work) {
      auto t0 = clock::now();
      for (int i = 0; i < 100; ++i) work();
      return std::chrono::duration<double>(clock::now() - t0).count() / 100;
    };
    physics += time([&] { scene.system<sw::PhysicsSystem>().onPhysicsStep(0.02f); });
    navigation += time([&] { scene.system<sw::NavigationSystem>().onFrameUpdate(1.0f / 60); });
    animation += time([&] { scene.system<sw::AnimationSystem>().onAnimate(1.0f / 60); });
  }
  double runs = static_cast<double>(state.iterations());
  state.counters["game_s_per_wall_s"] = gameSeconds / wallSeconds;
  state.counters["frame_us"] = total / static_cast<double>(frames) * 1e6;
  state.counters["physics_step_us"] = physics / runs * 1e6;
  state.counters["navigation_us"] = navigation / runs * 1e6;
  state.counters["animation_us"] = animation / runs * 1e6;
}
BENCHMARK(BM_AutoplayFirstLevel)->Unit(benchmark::kMillisecond)->Iterations(1);

// One drawn frame of a World1 level as the window draws it (scene, then canvas): draw calls of the
// scene and its shadow pass, counted by the null renderer, which batches as the GL one does.
void BM_DrawWorld1Level(benchmark::State& state) {
  Game game(static_cast<int>(state.range(0)));
  game.open();
  sw::NullRenderer renderer;
  sw::Scene& scene = *game.engine.scene();
  for (int f = 0; f < 5; ++f) game.engine.frame(1.0 / 60.0);
  scene.system<sw::RenderSystem>().setScreenSize({1280, 720});
  for (auto _ : state) {
    scene.system<sw::RenderSystem>().draw(renderer);
    renderer.endFrame();
  }
  state.counters["draw_calls"] = renderer.statsLastFrame().sceneDrawCalls;
  state.counters["shadow_draw_calls"] = renderer.statsLastFrame().shadowDrawCalls;
  state.counters["items"] = renderer.statsLastFrame().drawItems;
}
BENCHMARK(BM_DrawWorld1Level)->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond);

// The lost finale of World1's largest building (Building3, 224 bricks): the repaint frames, the
// frame that prepares the collapse (colliders on every brick, bodies on four fifths), and the
// first second and a half after the hammer lets the bricks fall, all loose at once.
void BM_CollapseOfTheLargestBuilding(benchmark::State& state) {
  using clock = std::chrono::steady_clock;
  double repaint = 0, prepare = 0, fall = 0, fallStep = 0;
  long repaintFrames = 0, fallFrames = 0, fallSteps = 0;
  std::size_t bricks = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Game game(2);
    game.open();
    game.engine.frame(1.0 / 60);
    sw::MainGame& mg = *game.engine.scene()->findWithTag("MainGame")->getComponent<sw::MainGame>();
    sw::Building& site = *mg.DefaultBuilding->getComponent<sw::Building>();
    const std::string rival = mg.ListCompetitors[1]->getComponent<sw::Competitors>()->CodeColor;
    bricks = site.ListBricks.size();
    site.ListBrickCodeColors.clear();
    // Every other brick the rival's, so the repaint turns half of them.
    for (std::size_t i = 0; i < bricks; ++i) {
      site.ListBricks[i]->setActive(true);
      site.ListBrickCodeColors.push_back(i % 2 ? rival : "");
    }
    for (std::size_t i = 0; i < site.OriginalCompetitors.size(); ++i) site.ManageDetectPointResult();
    sw::GameObject& last = *site.ListBricks.back();
    state.ResumeTiming();

    while (!last.getComponent<sw::RigidBody>()) {
      auto t0 = clock::now();
      game.engine.frame(1.0 / 60);
      const double spent = std::chrono::duration<double>(clock::now() - t0).count();
      if (last.getComponent<sw::RigidBody>()) {
        prepare += spent;
      } else {
        repaint += spent;
        ++repaintFrames;
      }
    }
    site.UnKinematicBricks();
    sw::PhysicsSystem& physics = game.engine.scene()->system<sw::PhysicsSystem>();
    for (int f = 0; f < 90; ++f) {
      auto t0 = clock::now();
      game.engine.frame(1.0 / 60);
      fall += std::chrono::duration<double>(clock::now() - t0).count();
      ++fallFrames;
    }
    // The steps alone, while the bricks are still tumbling.
    for (int i = 0; i < 25; ++i) {
      auto t0 = clock::now();
      physics.onPhysicsStep(0.02f);
      fallStep += std::chrono::duration<double>(clock::now() - t0).count();
      ++fallSteps;
    }
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["bricks"] = static_cast<double>(bricks);
  state.counters["repaint_frame_us"] = repaint / static_cast<double>(repaintFrames) * 1e6;
  state.counters["prepare_frame_ms"] = prepare / runs * 1e3;
  state.counters["falling_frame_us"] = fall / static_cast<double>(fallFrames) * 1e6;
  state.counters["falling_step_us"] = fallStep / static_cast<double>(fallSteps) * 1e6;
}
BENCHMARK(BM_CollapseOfTheLargestBuilding)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
