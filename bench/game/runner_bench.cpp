// The headless runner as `stonewright --headless --autoplay --levels 1 --seed 5` runs it: a whole
// level of World1 played by the built-in player, through the same frames, platform frame and
// runner as the command. The first level is what a fresh store plays; a later one is what a store
// that reached it plays.
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <iostream>
#include <sstream>

#include "app/app.h"
#include "platform/storage/preference_store.h"

namespace {

void runWholeLevel(benchmark::State& state, int level) {
  double gameSeconds = 0, wallSeconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // A fresh store each time, so every run plays the same level.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "sw_bench_runner";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    if (level > 0) {
      sw::PreferenceStore store((folder / "prefs.sqlite").string());
      store.setInt("World", 0);
      store.setInt("Level", level);
    }
    sw::app::Options options;
    options.headless = true;
    options.autoplay = true;
    options.levels = 1;
    options.seed = 5;
    options.mute = true;
    options.prefs = (folder / "prefs.sqlite").string();
    sw::app::App app(options);
    std::ostringstream report;
    std::streambuf* console = std::cout.rdbuf(report.rdbuf());
    const bool started = app.start() == 0;
    state.ResumeTiming();
    while (started && app.step()) {
    }
    state.PauseTiming();
    app.finish();
    std::cout.rdbuf(console);
    if (!started) {
      state.SkipWithError("the game did not start");
      break;
    }
    // The runner's own line: game time, and wall time from the level's first frame.
    const nlohmann::json line = nlohmann::json::parse(report.str());
    gameSeconds += line["game_seconds"].get<double>();
    wallSeconds += line["wall_seconds"].get<double>();
    state.ResumeTiming();
  }
  state.counters["game_s"] = gameSeconds / static_cast<double>(state.iterations());
  state.counters["game_s_per_wall_s"] = gameSeconds / wallSeconds;
  state.counters["wall_ms_per_game_s"] = wallSeconds / gameSeconds * 1e3;
}

void BM_RunnerWholeFirstLevel(benchmark::State& state) { runWholeLevel(state, 0); }
BENCHMARK(BM_RunnerWholeFirstLevel)->Unit(benchmark::kMillisecond)->Iterations(3);

// World1's eighth level, the largest building the runner meets on the first world.
void BM_RunnerWholeEighthLevel(benchmark::State& state) { runWholeLevel(state, 7); }
BENCHMARK(BM_RunnerWholeEighthLevel)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
