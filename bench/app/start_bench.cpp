// Windowed start to the first frame: the real binary launched under the running X display (none
// is started here), timed from the launch to its "first frame presented" debug line, written
// right after the first buffer swap. Each start is a first launch, with a fresh store. Then the
// peak resident memory of a windowed run of the largest levels, against a headless run's.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/storage/preference_store.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Start {
  double toFirstFrame = -1;  // seconds; -1 when the line never came
  double toExit = 0;
  double cpu = 0;     // seconds of user and system time of the process
  double peakMb = 0;  // the process's peak resident set (ru_maxrss)
  int status = 0;
};

// Runs the program with its standard error on a pipe, noting when the marker line arrives.
Start launch(const std::string& program, const std::vector<std::string>& args) {
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
  Start result;
  const Clock::time_point begin = Clock::now();
  pid_t child = 0;
  const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  if (spawned != 0) {
    close(pipeFds[0]);
    return result;
  }
  std::string seen;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    seen.append(buffer, static_cast<std::size_t>(n));
    if (result.toFirstFrame < 0 && seen.find("first frame presented") != std::string::npos)
      result.toFirstFrame = std::chrono::duration<double>(Clock::now() - begin).count();
  }
  close(pipeFds[0]);
  rusage usage{};
  wait4(child, &result.status, 0, &usage);
  result.toExit = std::chrono::duration<double>(Clock::now() - begin).count();
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
  result.cpu = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  result.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
  return result;
}

bool haveDisplay(benchmark::State& state) {
  const char* display = std::getenv("DISPLAY");
  if (display && *display) return true;
  state.SkipWithError("no display: start an X server (e.g. Xvfb :99) and set DISPLAY; its own start is not measured");
  return false;
}

void measure(benchmark::State& state, const std::string& program, bool game) {
  if (!haveDisplay(state)) return;
  double exits = 0;
  for (auto _ : state) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("sw_bench_start_" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::vector<std::string> args;
    if (game) args = {"--frames", "1", "--mute", "--verbose", "--prefs", (folder / "p.sqlite").string()};
    const Start start = launch(program, args);
    std::filesystem::remove_all(folder);
    if (start.toFirstFrame < 0 || !WIFEXITED(start.status) || WEXITSTATUS(start.status) != 0) {
      state.SkipWithError((program + " showed no first frame or failed").c_str());
      return;
    }
    state.SetIterationTime(start.toFirstFrame);
    exits += start.toExit;
  }
  state.counters["to_exit_ms"] = benchmark::Counter(exits * 1000.0, benchmark::Counter::kAvgIterations);
}

// The game to its first presented frame (the title of the boot scene); to_exit_ms adds loading
// the stored world's scene, which the boot scene asks for, and the shutdown. STONEWRIGHT_BINARY
// measures another build of the game the same way (one that writes the same line).
void BM_WindowedStartToFirstFrame(benchmark::State& state) {
  const char* other = std::getenv("STONEWRIGHT_BINARY");
  measure(state, other && *other ? other : SW_GAME_BINARY, true);
}
BENCHMARK(BM_WindowedStartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The floor: a program that only opens the same kind of window and swaps one cleared frame.
void BM_EmptyGlWindowToFirstFrame(benchmark::State& state) { measure(state, SW_EMPTY_WINDOW_BINARY, false); }
BENCHMARK(BM_EmptyGlWindowToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// A headless run of one frame, launch to exit, against the CPU time it used: what is neither is
// waiting (for an audio thread, the disk). The store is fresh; a first run bakes and keeps the
// navmesh and the level facts, so the second run of the pair, which finds them, is the one timed.
void BM_HeadlessOneFrameRun(benchmark::State& state) {
  const char* other = std::getenv("STONEWRIGHT_BINARY");
  const std::string program = other && *other ? other : SW_GAME_BINARY;
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("sw_bench_headless_" + std::to_string(getpid()));
  double cpu = 0, wall = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::vector<std::string> args{"--headless", "--frames", "1", "--prefs", (folder / "p.sqlite").string()};
    launch(program, args);
    state.ResumeTiming();
    const Start run = launch(program, args);
    if (!WIFEXITED(run.status) || WEXITSTATUS(run.status) != 0) {
      state.SkipWithError((program + " failed").c_str());
      break;
    }
    state.SetIterationTime(run.toExit);
    cpu += run.cpu;
    wall += run.toExit;
  }
  std::filesystem::remove_all(folder);
  state.counters["cpu_ms"] = benchmark::Counter(cpu * 1000.0, benchmark::Counter::kAvgIterations);
  state.counters["wall_over_cpu"] = cpu > 0 ? wall / cpu : 0.0;
}
BENCHMARK(BM_HeadlessOneFrameRun)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

bool succeeded(const Start& run) { return WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0; }

// A store of a player who has reached the world's last level, the city of its seven earlier
// buildings round the site: the built-in player plays it there, a level at a time (one it loses
// is played again). False when it does not get there.
bool reachLastLevel(const std::string& program, const std::filesystem::path& store, int world) {
  constexpr int kLastLevel = 7;
  sw::PreferenceStore(store.string()).setInt("World", world);
  for (int played = 0; played < 3 * kLastLevel; ++played) {
    {
      sw::PreferenceStore prefs(store.string());
      if (prefs.getInt("World") != world) return false;
      if (prefs.getInt("Level") == kLastLevel) return true;
    }
    const Start run = launch(program, {"--headless", "--autoplay", "--levels", "1", "--seed",
                                       std::to_string(played + 1), "--prefs", store.string()});
    if (!succeeded(run)) return false;
  }
  return false;
}

// World W's last level (W = 0: World1, 1: World2), 900 frames played by the built-in player in a
// 1280 x 720 window, each run from a copy of the same store; headless_peak_mb is the same run
// without a window, the floor: what the window adds is the driver (its code and its memory) and
// the renderer's targets and textures. STONEWRIGHT_BINARY measures another build.
void BM_PeakMemoryOfLastLevel(benchmark::State& state) {
  if (!haveDisplay(state)) return;
  const char* other = std::getenv("STONEWRIGHT_BINARY");
  const std::string program = other && *other ? other : SW_GAME_BINARY;
  const int world = static_cast<int>(state.range(0));
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("sw_bench_memory_" + std::to_string(getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder / "reached");
  if (!reachLastLevel(program, folder / "reached" / "p.sqlite", world)) {
    state.SkipWithError("the built-in player did not reach the world's last level");
    return;
  }
  const std::string scene = "World" + std::to_string(world + 1);
  double windowed = 0, headless = 0;
  for (auto _ : state) {
    for (const bool window : {true, false}) {
      std::filesystem::remove_all(folder / "run");
      // With the navmesh and the level facts the store's folder keeps, as a player's second run has.
      std::filesystem::copy(folder / "reached", folder / "run", std::filesystem::copy_options::recursive);
      std::vector<std::string> args{
          "--scene",    scene,    "--frames", "900",     "--mute",
          "--autoplay", "--seed", "1",        "--prefs", (folder / "run" / "p.sqlite").string()};
      const std::vector<std::string> mode =
          window ? std::vector<std::string>{"--window", "1280x720"} : std::vector<std::string>{"--headless"};
      args.insert(args.begin(), mode.begin(), mode.end());
      const Start run = launch(program, args);
      if (!succeeded(run)) {
        state.SkipWithError((program + " failed").c_str());
        std::filesystem::remove_all(folder);
        return;
      }
      (window ? windowed : headless) += run.peakMb;
      if (window) state.SetIterationTime(run.toExit);
    }
  }
  std::filesystem::remove_all(folder);
  const double runs = static_cast<double>(state.iterations());
  state.counters["windowed_peak_mb"] = windowed / runs;
  state.counters["headless_peak_mb"] = headless / runs;
  state.counters["window_adds_mb"] = (windowed - headless) / runs;
}
BENCHMARK(BM_PeakMemoryOfLastLevel)->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(3);

}  // namespace
