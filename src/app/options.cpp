#include "app/options.h"

#include <charconv>

namespace sw::app {
namespace {

template <class T>
bool parseNumber(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  auto res = std::from_chars(text.data(), end, out);
  return res.ec == std::errc() && res.ptr == end;
}

}  // namespace

std::string helpText() {
  return "usage: stonewright [options]\n"
         "  --help                 show this list\n"
         "  --headless             run without a window, at a fixed frame time of 1/60 s\n"
         "  --frames N             stop after N frames\n"
         "  --scene NAME           open this scene instead of the boot scene\n"
         "  --seed S               seed of the random source (default 1)\n"
         "  --prefs PATH           the saved-progress store file (default: the per-user data folder)\n"
         "  --dump-scene FILE      write the live scene as JSON after the last frame\n"
         "  --screenshot FILE      write a PNG of the window after the last frame (with --frames)\n"
         "  --record FILE          write the joystick axes of every frame\n"
         "  --replay FILE          feed recorded joystick axes back\n"
         "  --autoplay             the built-in player steers through the joystick\n"
         "  --levels N             with --autoplay: levels to play (default 1); after a win it presses\n"
         "                         Next level, after a loss Try again, and after the third loss in a row\n"
         "                         of the same level Skip level\n"
         "  --max-seconds T        with --autoplay: game seconds before a level counts as unfinished and\n"
         "                         is skipped (default 600)\n"
         "  --safe-area L,T,R,B    simulate a phone's screen insets in pixels\n"
         "  --mute                 no sound\n"
         "  --no-vibration         no haptic feedback (gamepad rumble)\n"
         "  --verbose              show debug lines in the log\n";
}

std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error) {
  Options o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--verbose") {
      o.verbose = true;
    } else if (a == "--autoplay") {
      o.autoplay = true;
    } else if (a == "--mute") {
      o.mute = true;
    } else if (a == "--no-vibration") {
      o.noVibration = true;
    } else if (a == "--frames") {
      if (!value(v)) return std::nullopt;
      if (!parseNumber(v, o.frames) || o.frames < 0) {
        error = "--frames expects a whole number of frames, got " + v;
        return std::nullopt;
      }
    } else if (a == "--seed") {
      if (!value(v)) return std::nullopt;
      if (!parseNumber(v, o.seed)) {
        error = "--seed expects a whole number, got " + v;
        return std::nullopt;
      }
    } else if (a == "--levels") {
      if (!value(v)) return std::nullopt;
      if (!parseNumber(v, o.levels) || o.levels < 1) {
        error = "--levels expects a positive number, got " + v;
        return std::nullopt;
      }
    } else if (a == "--max-seconds") {
      if (!value(v)) return std::nullopt;
      if (!parseNumber(v, o.maxSeconds) || o.maxSeconds <= 0) {
        error = "--max-seconds expects a positive number of seconds, got " + v;
        return std::nullopt;
      }
    } else if (a == "--scene") {
      if (!value(o.scene)) return std::nullopt;
    } else if (a == "--prefs") {
      if (!value(o.prefs)) return std::nullopt;
    } else if (a == "--dump-scene") {
      if (!value(o.dumpScene)) return std::nullopt;
    } else if (a == "--screenshot") {
      if (!value(o.screenshot)) return std::nullopt;
    } else if (a == "--record") {
      if (!value(o.record)) return std::nullopt;
    } else if (a == "--replay") {
      if (!value(o.replay)) return std::nullopt;
    } else if (a == "--safe-area") {
      if (!value(o.safeArea)) return std::nullopt;
    } else {
      error = "unknown option " + a + " (see --help)";
      return std::nullopt;
    }
  }
  return o;
}

}  // namespace sw::app
