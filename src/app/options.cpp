#include "app/options.h"

#include <algorithm>
#include <charconv>
#include <functional>

namespace sw::app {
namespace {

template <class T>
bool parseNumber(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  auto res = std::from_chars(text.data(), end, out);
  return res.ec == std::errc() && res.ptr == end;
}

// "1280x720": two positive whole numbers.
bool parseWindowSize(const std::string& text, WindowSize& out) {
  const std::size_t x = text.find('x');
  return x != std::string::npos && parseNumber(text.substr(0, x), out.width) &&
         parseNumber(text.substr(x + 1), out.height) && out.width > 0 && out.height > 0;
}

// One row per option: the parser and --help read the same table. A row with a value name takes
// the next argument; set returns an error line, or nothing when the value was taken.
struct OptionRow {
  const char* name;
  const char* value;  // null for a flag
  const char* help;
  std::function<std::optional<std::string>(Options&, const std::string&)> set;
};

std::optional<std::string> flag(bool& target) {
  target = true;
  return std::nullopt;
}

std::optional<std::string> text(std::string& target, const std::string& value) {
  target = value;
  return std::nullopt;
}

const std::vector<OptionRow>& optionTable() {
  static const std::vector<OptionRow> rows = {
      {"--help", nullptr, "show this list", [](Options& o, const std::string&) { return flag(o.help); }},
      {"--headless", nullptr, "run without a window, at a fixed frame time of 1/60 s",
       [](Options& o, const std::string&) { return flag(o.headless); }},
      {"--frames", "N", "stop after N frames",
       [](Options& o, const std::string& v) -> std::optional<std::string> {
         if (parseNumber(v, o.frames) && o.frames >= 0) return std::nullopt;
         return "--frames expects a whole number of frames, got " + v;
       }},
      {"--scene", "NAME", "open this scene instead of the boot scene",
       [](Options& o, const std::string& v) { return text(o.scene, v); }},
      {"--seed", "S", "seed of the random source (default 1)",
       [](Options& o, const std::string& v) -> std::optional<std::string> {
         if (parseNumber(v, o.seed)) return std::nullopt;
         return "--seed expects a whole number, got " + v;
       }},
      {"--prefs", "PATH", "the saved-progress store file (default: the per-user data folder)",
       [](Options& o, const std::string& v) { return text(o.prefs, v); }},
      {"--dump-scene", "FILE", "write the live scene as JSON after the last frame",
       [](Options& o, const std::string& v) { return text(o.dumpScene, v); }},
      {"--screenshot", "FILE", "write a PNG of the window after the last frame (with --frames)",
       [](Options& o, const std::string& v) { return text(o.screenshot, v); }},
      {"--record", "FILE", "write the joystick axes of every frame",
       [](Options& o, const std::string& v) { return text(o.record, v); }},
      {"--replay", "FILE", "feed recorded joystick axes back",
       [](Options& o, const std::string& v) { return text(o.replay, v); }},
      {"--autoplay", nullptr, "the built-in player steers through the joystick",
       [](Options& o, const std::string&) { return flag(o.autoplay); }},
      {"--levels", "N",
       "with --autoplay: levels to play (default 1); after a win it presses Next level, after a loss Try again, and "
       "after the third loss in a row of the same level Skip level",
       [](Options& o, const std::string& v) -> std::optional<std::string> {
         if (parseNumber(v, o.levels) && o.levels >= 1) return std::nullopt;
         return "--levels expects a positive number, got " + v;
       }},
      {"--max-seconds", "T", "with --autoplay: game seconds before a level counts as unfinished (default 600)",
       [](Options& o, const std::string& v) -> std::optional<std::string> {
         if (parseNumber(v, o.maxSeconds) && o.maxSeconds > 0) return std::nullopt;
         return "--max-seconds expects a positive number of seconds, got " + v;
       }},
      {"--safe-area", "L,T,R,B", "simulate a phone's screen insets in pixels",
       [](Options& o, const std::string& v) { return text(o.safeArea, v); }},
      {"--window", "WxH", "window size for this run (default: the last size used)",
       [](Options& o, const std::string& v) -> std::optional<std::string> {
         WindowSize size;
         if (!parseWindowSize(v, size)) return "--window expects a size like 1280x720, got " + v;
         o.window = size;
         return std::nullopt;
       }},
      {"--fullscreen", nullptr, "fullscreen for this run",
       [](Options& o, const std::string&) { return flag(o.fullscreen); }},
      {"--mute", nullptr, "no sound for this run", [](Options& o, const std::string&) { return flag(o.mute); }},
      {"--no-vibration", nullptr, "no haptic feedback (gamepad rumble) for this run",
       [](Options& o, const std::string&) { return flag(o.noVibration); }},
      {"--verbose", nullptr, "show debug lines in the log",
       [](Options& o, const std::string&) { return flag(o.verbose); }},
  };
  return rows;
}

}  // namespace

std::string helpText() {
  std::string text = "usage: stonewright [options]\n";
  for (const OptionRow& row : optionTable()) {
    std::string left = std::string("  ") + row.name + (row.value ? std::string(" ") + row.value : "");
    left.resize(std::max<std::size_t>(left.size() + 1, 25), ' ');
    text += left + row.help + "\n";
  }
  return text +
         "\nKeys: Escape or the gamepad's Start pauses, F11 or Alt+Enter toggles fullscreen, F3 shows frame times.\n";
}

std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error) {
  Options o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string name = args[i] == "-h" ? "--help" : args[i];
    const OptionRow* row = nullptr;
    for (const OptionRow& candidate : optionTable())
      if (name == candidate.name) row = &candidate;
    if (!row) {
      error = "unknown option " + args[i] + " (see --help)";
      return std::nullopt;
    }
    std::string value;
    if (row->value) {
      if (i + 1 >= args.size()) {
        error = name + " needs a value";
        return std::nullopt;
      }
      value = args[++i];
    }
    if (auto fault = row->set(o, value)) {
      error = *fault;
      return std::nullopt;
    }
  }
  return o;
}

}  // namespace sw::app
