#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sw::app {

// Sizes below this make an unusable window.
inline constexpr int kSmallestWindow = 320;

struct WindowSize {
  int width = 0;
  int height = 0;
};

// The 3D scene's share of the window's width and height unless --render-scale says otherwise: all
// of it, sharp with its edges smoothed. Unless the scale was given, a run without a frame limit
// lowers it while frames run over 1/60 s (a software GL driver on two cores, docs/benchmarks.md)
// and comes back to it once they fit.
inline constexpr double kDefaultRenderScale = 1.0;

struct Options {
  bool help = false;
  bool version = false;
  bool headless = false;
  bool verbose = false;
  int frames = -1;  // -1: run until quit
  std::string scene;
  std::optional<std::uint64_t> seed;  // none: a replay's own seed, else one from the clock
  std::string prefs;
  std::string dumpScene;
  bool stateHash = false;
  std::string screenshot;
  std::string record;
  std::string replay;
  std::string safeArea;
  bool autoplay = false;
  int levels = 1;
  double maxSeconds = 600;
  // Settings overridden for this run only; the stored settings stay as they are.
  bool mute = false;
  bool noVibration = false;
  bool fullscreen = false;
  bool gles = false;
  std::optional<WindowSize> window;
  double renderScale = kDefaultRenderScale;
  bool renderScaleGiven = false;
};

// Parses the command line; on a bad option returns nothing and fills error with one line.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error);
std::string helpText();
// The page's address carries the same options without their dashes, "?autoplay&levels=2&seed=3":
// returns them as command-line arguments, or nothing with one error line (an unknown option, one a
// page cannot use, a value missing or given to a flag).
std::optional<std::vector<std::string>> argumentsFromQuery(std::string_view query, std::string& error);
// The manual page stonewright.6, written from the option table --help lists.
std::string manPage(const std::string& version);

}  // namespace sw::app
