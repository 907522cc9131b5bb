/*
 * Turns command-line arguments, or a page address, into the game's Options, and prints the same
 * options as help text and as a manual page. All of it reads one table, optionTable(), whose rows
 * hold an option's name, its help and the function that stores its value. An address goes through
 * argumentsFromQuery() first, which only rewrites it as arguments; parseOptions() then checks the
 * values and the combinations. Failures come back as an empty optional with the reason in the
 * error string.
 */
#include "app/options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <type_traits>

#include "platform/core/float_chars.h"

namespace sw::app {
namespace {

// The whole text has to be the number: "12a" and "" both fail, as does a leading space, which
// from_chars does not skip.
template <class T>
bool parseNumber(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  auto res = std::from_chars(text.data(), end, out);
  return res.ec == std::errc() && res.ptr == end;
}

// A number option's value: at least `least`, finite, and said to be too large when no T holds it.
template <class T>
std::optional<std::string> number(const char* option, const std::string& text, T& out, T least, const char* expects) {
  const char* end = text.data() + text.size();
  const auto res = [&] {
    if constexpr (std::is_floating_point_v<T>)
      return floatFromChars(text.data(), end, out);
    else
      return std::from_chars(text.data(), end, out);
  }();
  // Only a number that was read to its end and has no minus sign is called too large. "--frames
  // 99999999999" does not fit an int and is reported so, while the same number with a minus sign
  // gets the "expects" message below.
  if (res.ec == std::errc::result_out_of_range && res.ptr == end && !text.starts_with("-"))
    return std::string(option) + " " + text + " is too large";
  // NaN needs this test of its own: every ordering comparison with it is false, so it would slip
  // past "out < least".
  const bool finite = !std::is_floating_point_v<T> || std::isfinite(static_cast<double>(out));
  if (res.ec != std::errc() || res.ptr != end || !finite || out < least)
    return std::string(option) + " expects " + expects + ", got " + text;
  return std::nullopt;
}

// 0.5 as "0.5", not "0.500000".
std::string shortNumber(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// "1280x720": two whole numbers, each at least kSmallestWindow.
bool parseWindowSize(const std::string& text, WindowSize& out) {
  // The split is at the first x, so in "1280x720x2" the height part is "720x2" and is refused. The
  // width may already be stored when the height fails, so callers must not use the result after a
  // false.
  const std::size_t x = text.find('x');
  return x != std::string::npos && parseNumber(text.substr(0, x), out.width) &&
         parseNumber(text.substr(x + 1), out.height) && out.width >= kSmallestWindow && out.height >= kSmallestWindow;
}

// A query-string part with its %XX escapes and '+' spaces decoded; a broken escape stays as it is.
std::string urlDecoded(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    int byte = 0;
    // An escape counts only if two more characters follow and both are read as one hexadecimal
    // number: "%2C" becomes a comma, while "%zz" or a "%4" at the end is copied unchanged.
    if (text[i] == '%' && i + 2 < text.size() &&
        std::from_chars(text.data() + i + 1, text.data() + i + 3, byte, 16).ptr == text.data() + i + 3) {
      out += static_cast<char>(byte);
      i += 2;
    } else {
      out += text[i] == '+' ? ' ' : text[i];
    }
  }
  return out;
}

// One row per option: the parser and --help read the same table. A row with a value name takes
// the next argument; set returns an error line, or nothing when the value was taken.
struct OptionRow {
  // Holds the leading dashes. argumentsFromQuery() skips exactly two characters to compare it with
  // a key, so each name has to begin with "--".
  const char* name;
  const char* value;  // null for a flag
  std::string help;
  // A flag's function is handed an empty string and ignores it.
  std::function<std::optional<std::string>(Options&, const std::string&)> set;
  bool inPage = true;  // false: the option names a file, a window or a run without one, none of which a page has
};

// Returns the "no error" result so that a flag's row can set its target and report success in one
// expression.
std::optional<std::string> flag(bool& target) {
  target = true;
  return std::nullopt;
}

// A file or scene name: an empty one would name the working folder or nothing at all.
std::optional<std::string> text(const char* option, std::string& target, const std::string& value) {
  if (value.empty()) return std::string(option) + " expects a name, got an empty one";
  target = value;
  return std::nullopt;
}

// Built on the first call and unchanged afterwards, so pointers to rows stay valid. Row order is
// the order in the help and the manual page. A scene name loses its ".json" before the check for
// emptiness, so ".json" alone is refused.
const std::vector<OptionRow>& optionTable() {
  static const std::vector<OptionRow> rows = {
      {"--help", nullptr, "list the options and keys", [](Options& o, const std::string&) { return flag(o.help); }},
      {"--version", nullptr, "show the game's version", [](Options& o, const std::string&) { return flag(o.version); }},
      {"--headless", nullptr, "run without a window, at a fixed frame time of 1/60 s",
       [](Options& o, const std::string&) { return flag(o.headless); }, false},
      {"--frames", "N", "stop after N frames",
       [](Options& o, const std::string& v) { return number("--frames", v, o.frames, 0, "a whole number of frames"); }},
      {"--scene", "NAME", "open this scene instead of the boot scene",
       [](Options& o, const std::string& v) {
         // "World1" or the file's name, "World1.json".
         return text("--scene", o.scene, v.ends_with(".json") ? v.substr(0, v.size() - 5) : v);
       }},
      {"--seed", "S",
       "seed of the random source, for a repeatable run (default: a replay's own seed, else one from "
       "the clock, logged)",
       [](Options& o, const std::string& v) -> std::optional<std::string> {
         std::uint64_t seed = 0;
         // Read as an unsigned 64-bit number, so "-1" is refused rather than wrapped to a huge
         // seed.
         if (auto error = number("--seed", v, seed, std::uint64_t{0}, "a whole number")) return error;
         o.seed = seed;
         return std::nullopt;
       }},
      {"--prefs", "PATH", "the saved-progress store file (default: the per-user data folder)",
       [](Options& o, const std::string& v) { return text("--prefs", o.prefs, v); }, false},
      {"--dump-scene", "FILE", "write the live scene as JSON after the last frame",
       [](Options& o, const std::string& v) { return text("--dump-scene", o.dumpScene, v); }, false},
      {"--state-hash", nullptr, "print the hash of the live scene's state after the last frame",
       [](Options& o, const std::string&) { return flag(o.stateHash); }},
      {"--screenshot", "FILE", "write a PNG of the window after the last frame (with --frames)",
       [](Options& o, const std::string& v) { return text("--screenshot", o.screenshot, v); }, false},
      {"--record", "FILE", "write the joystick axes of every frame",
       [](Options& o, const std::string& v) { return text("--record", o.record, v); }, false},
      {"--replay", "FILE", "feed recorded joystick axes back",
       [](Options& o, const std::string& v) { return text("--replay", o.replay, v); }, false},
      {"--autoplay", nullptr, "the built-in player steers through the joystick",
       [](Options& o, const std::string&) { return flag(o.autoplay); }},
      {"--levels", "N",
       "with --autoplay: levels to play (default 1); after a win it presses Next level, after a loss Try again, and "
       "after the third loss in a row of the same level Skip level",
       [](Options& o, const std::string& v) { return number("--levels", v, o.levels, 1, "a positive number"); }},
      {"--max-seconds", "T", "with --autoplay: game seconds before a level counts as unfinished (default 600)",
       [](Options& o, const std::string& v) -> std::optional<std::string> {
         // The least value passed to number() is itself allowed, so 0 gets through it and has to
         // be turned away below, with the same wording.
         if (auto fault = number("--max-seconds", v, o.maxSeconds, 0.0, "a positive number of seconds")) return fault;
         if (o.maxSeconds > 0) return std::nullopt;
         return "--max-seconds expects a positive number of seconds, got " + v;
       }},
      {"--safe-area", "L,T,R,B", "simulate a phone's screen insets in pixels",
       [](Options& o, const std::string& v) { return text("--safe-area", o.safeArea, v); }},
      {"--window", "WxH", "window size for this run (default: the last size used)",
       [](Options& o, const std::string& v) -> std::optional<std::string> {
         // Parsed into a local, so a size that fails halfway leaves the options untouched.
         WindowSize size;
         if (!parseWindowSize(v, size))
           return "--window expects a size like 1280x720, at least " + std::to_string(kSmallestWindow) + "x" +
                  std::to_string(kSmallestWindow) + ", got " + v;
         o.window = size;
         return std::nullopt;
       },
       false},
      {"--render-scale", "S",
       "draw the 3D scene at S times the window's width and height, from 0.25 to 1, and stretch it to fill the "
       "window; the interface stays sharp (default " +
           shortNumber(kDefaultRenderScale) + ", lowered while frames take longer than 1/60 s)",
       [](Options& o, const std::string& v) -> std::optional<std::string> {
         // Shared by both checks, so text that is no number and a number out of range get the same
         // message.
         const char* expects = "a number from 0.25 to 1";
         if (auto fault = number("--render-scale", v, o.renderScale, 0.0, expects)) return fault;
         // Records that a value was given, which the number alone could not show if it equals the
         // default.
         o.renderScaleGiven = true;
         // number() has only a lower bound, here 0. This test applies the real range, both ends
         // included: 0.1 and 1.5 are refused, 0.25 and 1 are taken.
         if (o.renderScale >= 0.25 && o.renderScale <= 1.0) return std::nullopt;
         return std::string("--render-scale expects ") + expects + ", got " + v;
       }},
      {"--fullscreen", nullptr, "fullscreen for this run",
       [](Options& o, const std::string&) { return flag(o.fullscreen); }, false},
      {"--gles", nullptr, "draw through an OpenGL ES 3.0 context, as the browser build does",
       [](Options& o, const std::string&) { return flag(o.gles); }, false},
      {"--mute", nullptr, "no sound for this run", [](Options& o, const std::string&) { return flag(o.mute); }},
      {"--no-vibration", nullptr, "no haptic feedback (gamepad rumble) for this run",
       [](Options& o, const std::string&) { return flag(o.noVibration); }},
      {"--verbose", nullptr, "show debug lines in the log",
       [](Options& o, const std::string&) { return flag(o.verbose); }},
  };
  return rows;
}

// Used by both helpText() and manPage(), so a key added here appears in each.
const char* const kKeys =
    "Escape or the gamepad's Start pauses, F11 or Alt+Enter toggles fullscreen, F3 shows frame times.";

// Text as roff shows it: backslashes kept, a dash that starts a word (an option) a minus sign, and
// no line taken for a request.
std::string roff(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // In "--frames" the first dash starts the text and the second follows a dash, so both become
    // minus signs; the one in "built-in" follows a letter and stays a hyphen.
    if (c == '\\')
      out += "\\e";
    else if (c == '-' && (i == 0 || text[i - 1] == ' ' || text[i - 1] == '-'))
      out += "\\-";
    else
      out += c;
  }
  // roff takes a line that begins with a dot or an apostrophe as a request; the zero-width mark
  // put in front prevents that. Only the start of the text is checked, so a caller passes one line
  // at a time.
  if (out.starts_with('.') || out.starts_with('\'')) out.insert(0, "\\&");
  return out;
}

}  // namespace

std::string helpText() {
  std::string text = "usage: stonewright [options]\n";
  for (const OptionRow& row : optionTable()) {
    std::string left = std::string("  ") + row.name + (row.value ? std::string(" ") + row.value : "");
    // Pads the option column to 25 characters so the help texts line up. "  --frames N" is 12 long
    // and gets 13 spaces; a name of 25 or more would still keep one space before its help.
    left.resize(std::max<std::size_t>(left.size() + 1, 25), ' ');
    text += left + row.help + "\n";
  }
  return text + "\nKeys: " + kKeys + "\n";
}

// The fixed parts are written with their roff markup already in place, while the version, the
// table's texts and the key line pass through roff(). New fixed text must therefore bring its own
// escapes.
std::string manPage(const std::string& version) {
  std::string page = ".TH STONEWRIGHT 6 \"\" \"stonewright " + roff(version) +
                     "\" \"Games\"\n"
                     ".SH NAME\n"
                     "stonewright \\- 3D casual race game: crack stones, carry bricks, build first\n"
                     ".SH SYNOPSIS\n"
                     ".B stonewright\n"
                     "[\\fIoptions\\fR]\n"
                     ".SH DESCRIPTION\n"
                     "Steer your builder to the stones of your colour, crack them and carry the bricks to the "
                     "building site before the rival builders do. Without options the game opens its window at "
                     "the saved level.\n"
                     ".SH OPTIONS\n";
  for (const OptionRow& row : optionTable()) {
    // Each option becomes a tagged paragraph: name in bold, value name in italics, help on the
    // line below.
    page += ".TP\n\\fB" + roff(row.name) + "\\fR";
    if (row.value) page += " \\fI" + roff(row.value) + "\\fR";
    page += "\n" + roff(row.help) + "\n";
  }
  return page + ".SH KEYS\n" + roff(kKeys) +
         "\n"
         ".SH FILES\n"
         ".TP\n"
         ".I $XDG_DATA_HOME/stonewright/\n"
         "(by default \\fI~/.local/share/stonewright/\\fR) holds the saved progress and settings "
         "(\\fIprefs.sqlite\\fR), the log (\\fIstonewright.log\\fR), the analytics "
         "(\\fIanalytics.jsonl\\fR) and the caches of baked navigation meshes (\\fInavmesh/\\fR) "
         "and building checks (\\fIfacts/\\fR). A run with \\fB\\-\\-prefs\\fR keeps its analytics "
         "and caches beside that file instead.\n"
         ".SH ENVIRONMENT\n"
         ".TP\n"
         ".B STONEWRIGHT_ASSETS\n"
         "a folder of game assets to run on instead of the installed ones\n";
}

// For example, "?scene=World1&mute" becomes "--scene", "World1", "--mute". Values are not checked
// here, only whether an option exists, makes sense in a page and has a value when it needs one.
std::optional<std::vector<std::string>> argumentsFromQuery(std::string_view query, std::string& error) {
  if (query.starts_with("?")) query.remove_prefix(1);
  std::vector<std::string> args;
  while (!query.empty()) {
    // find() gives npos for the last pair, and the minimum turns that into the rest of the query.
    const std::size_t end = std::min(query.find('&'), query.size());
    const std::string_view pair = query.substr(0, end);
    // Drops the pair together with its "&". The last pair has none, so the length is capped:
    // remove_prefix() must not go past the end.
    query.remove_prefix(std::min(end + 1, query.size()));
    // A doubled or trailing "&" leaves an empty pair, which is no error.
    if (pair.empty()) continue;
    const std::size_t equals = pair.find('=');
    // Decoding comes after the split, so an escaped "&" or "=" inside a value stays part of it.
    // Without "=", substr() takes the whole pair as the key.
    const std::string key = urlDecoded(pair.substr(0, equals));
    const OptionRow* row = nullptr;
    for (const OptionRow& candidate : optionTable())
      if (key == candidate.name + 2) row = &candidate;
    if (!row) {
      error = "unknown option " + key + " in the page's address";
      return std::nullopt;
    }
    if (!row->inPage) {
      error = key + " has no effect in a page";
      return std::nullopt;
    }
    // What counts is the "=" and not the text after it: "scene=" passes here as an empty value and
    // is refused later, by the option's own check in parseOptions().
    if (row->value && equals == std::string_view::npos) {
      error = key + " needs a value, as in " + key + "=" + row->value;
      return std::nullopt;
    }
    // Even "mute=" is refused, so that nobody expects "mute=0" to turn a flag off.
    if (!row->value && equals != std::string_view::npos) {
      error = key + " takes no value, got " + std::string(pair);
      return std::nullopt;
    }
    args.push_back(row->name);
    if (row->value) args.push_back(urlDecoded(pair.substr(equals + 1)));
  }
  return args;
}

// Arguments are taken from left to right and the first fault ends the parse. A repeated option is
// simply set again, so its last value holds.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error) {
  Options o;
  std::vector<std::string> given;
  for (std::size_t i = 0; i < args.size(); ++i) {
    // The only short form. From here on the full name is used, in the look-up and in the list of
    // given options.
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
      // The next argument is the value whatever it looks like, so "--seed -1" reaches the number
      // check and gets its message instead of "unknown option".
      value = args[++i];
    }
    if (auto fault = row->set(o, value)) {
      error = *fault;
      return std::nullopt;
    }
    // Remembered by name because the stored values cannot tell an option that was given from one
    // left at its default.
    given.push_back(name);
  }
  // Options that would be silently ignored are refused, with the reason.
  for (const char* autoplayOnly : {"--levels", "--max-seconds"})
    if (!o.autoplay && std::find(given.begin(), given.end(), autoplayOnly) != given.end()) {
      error = std::string(autoplayOnly) + " has no effect without --autoplay";
      return std::nullopt;
    }
  // Headless, nothing but a frame limit or the built-in player's levels ends the run.
  if (o.headless && o.frames < 0 && !o.autoplay && !o.help && !o.version) {
    error = "--headless runs until --frames N or --autoplay ends it; give one of them";
    return std::nullopt;
  }
  // Reached only after the checks on combinations, which look at the finished options, so
  // "--levels 3 --autoplay" works in either order.
  return o;
}

}  // namespace sw::app
