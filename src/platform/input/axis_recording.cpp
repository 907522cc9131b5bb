/*
 * Writes per-frame movement axes to a text file and reads such a file back for replay. The
 * recorder puts down one identity line on opening, then a line per write; its open file handle is
 * also its state, since a null handle means recording has stopped. Loading reads the whole file up
 * front, checks each line and throws on the first bad one, so a replay holds only finite values
 * within [-1, 1]. Playback then just steps an index through those frames.
 */
#include "platform/input/axis_recording.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include "platform/core/float_chars.h"
#include "platform/core/log.h"

namespace sw {

namespace {

constexpr char kHeader[] = "# stonewright input recording";
// Written into each header and compared on load, so changing it makes recordings with the old
// number refused.
constexpr int kFormatVersion = 1;

// A line from a file as it can be shown in a message: printable, short.
std::string shown(std::string_view line) {
  static constexpr char kHex[] = "0123456789abcdef";
  constexpr std::size_t kLongest = 60;
  std::string out;
  // The bytes are unsigned so that the shifts below index kHex within 0..15; a tab comes out as
  // \x09. The limit counts input bytes, so the text can grow to 240 characters plus the dots.
  for (const unsigned char c : line.substr(0, kLongest)) {
    if (c >= 0x20 && c < 0x7f) {
      out += static_cast<char>(c);
    } else {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  if (line.size() > kLongest) out += "...";
  return out;
}

}  // namespace

std::string describe(const RecordingIdentity& identity) {
  char frame[64];
  // A frame time of 0 stands for real time; 0.02 reads "a frame time of 0.02 s".
  if (identity.frameSeconds > 0)
    std::snprintf(frame, sizeof frame, "a frame time of %.6g s", identity.frameSeconds);
  else
    std::snprintf(frame, sizeof frame, "real frame times");
  return "world " + std::to_string(identity.world) + ", level " + std::to_string(identity.level) + ", seed " +
         std::to_string(identity.seed) + ", " + frame;
}

// Mode "w" empties an existing file of that name.
AxisRecorder::AxisRecorder(const std::string& path, const RecordingIdentity& identity)
    : path_(path), file_(std::fopen(path.c_str(), "w")) {
  if (!file_) throw std::runtime_error("input recording '" + path + "' cannot be created: " + std::strerror(errno));
  std::fprintf(file_, "%s %d world %d level %d seed %llu frame %a\n", kHeader, kFormatVersion, identity.world,
               identity.level, static_cast<unsigned long long>(identity.seed), identity.frameSeconds);
  // A file that cannot take even the header says so at once.
  if (std::fflush(file_) != 0) fail();
}

AxisRecorder::~AxisRecorder() {
  if (file_ && std::fclose(file_) != 0)
    log::error("input recording '" + path_ + "' is incomplete: " + std::strerror(errno));
}

void AxisRecorder::write(Vec2 axes) {
  if (!file_) return;
  // Output is buffered, so a full disk may show up only some frames later, or at the close in the
  // destructor. Widening float to double is exact, so %a keeps every bit.
  if (std::fprintf(file_, "%a %a\n", static_cast<double>(axes.x), static_cast<double>(axes.y)) < 0 ||
      std::ferror(file_))
    fail();
}

// Clearing the handle turns later writes into no-ops, makes failed() true and keeps the destructor
// from closing the file twice. The message is built before fclose, which may change errno.
void AxisRecorder::fail() {
  log::error("input recording '" + path_ + "' cannot be written (" + std::strerror(errno) +
             "); going on without recording");
  std::fclose(file_);
  file_ = nullptr;
}

namespace {

// A whole token as a float: decimal, or hex with a 0x prefix as "%a" prints it.
std::optional<float> parseFloat(std::string_view token) {
  // The sign is taken off first because it stands before the 0x prefix, which must go too:
  // "-0x1.8p-1" becomes "1.8p-1", read as 0.75 and returned as -0.75.
  const bool negative = !token.empty() && token.front() == '-';
  std::string_view digits = negative || (!token.empty() && token.front() == '+') ? token.substr(1) : token;
  auto format = std::chars_format::general;
  if (digits.starts_with("0x") || digits.starts_with("0X")) {
    digits.remove_prefix(2);
    format = std::chars_format::hex;
  }
  // Refuses an empty token and a second sign, as in "--1" or "0x-1".
  if (digits.empty() || digits.front() == '-' || digits.front() == '+') return std::nullopt;
  float value = 0.0f;
  const auto [end, error] = floatFromChars(digits.data(), digits.data() + digits.size(), value, format);
  // The number must use up the token, so "0.5abc" fails, as do infinities and NaN.
  if (error != std::errc{} || end != digits.data() + digits.size() || !std::isfinite(value)) return std::nullopt;
  return negative ? -value : value;
}

std::optional<Vec2> parseFrame(std::string_view line) {
  const std::size_t space = line.find(' ');
  if (space == std::string_view::npos) return std::nullopt;
  const auto x = parseFloat(line.substr(0, space));
  // Everything after the first space is the y token, so a third number on the line makes it fail.
  const auto y = parseFloat(line.substr(space + 1));
  if (!x || !y) return std::nullopt;
  return Vec2{*x, *y};
}

}  // namespace

namespace {

// "1 world 0 level 2 seed 5 frame 0x1p-6", the header after its fixed words.
std::optional<RecordingIdentity> parseIdentity(std::string_view rest, int& version) {
  std::istringstream in{std::string(rest)};
  std::string world, level, seed, frame, frameValue;
  RecordingIdentity identity;
  unsigned long long seedValue = 0;
  if (!(in >> version)) return std::nullopt;
  // Returns a default identity, not nullopt, so the caller can tell another format version from a
  // damaged header; the remaining fields are not read.
  if (version != kFormatVersion) return identity;
  if (!(in >> world >> identity.world >> level >> identity.level >> seed >> seedValue >> frame >> frameValue) ||
      world != "world" || level != "level" || seed != "seed" || frame != "frame")
    return std::nullopt;
  char* end = nullptr;
  // strtod reads the hex form that %a writes: "0x1p-6" gives 0.015625.
  identity.frameSeconds = std::strtod(frameValue.c_str(), &end);
  if (*end != '\0' || !std::isfinite(identity.frameSeconds) || identity.frameSeconds < 0) return std::nullopt;
  identity.seed = seedValue;
  return identity;
}

}  // namespace

namespace {

// A recording's lines are short, and ten million frames are days of play: anything longer is not
// a recording (/dev/zero has no line end at all) and must not take the memory.
constexpr std::size_t kLongestLine = 256;
constexpr std::size_t kMostFrames = 10'000'000;

// The next line without its end, cut after kLongestLine + 1 characters; false at the file's end.
bool readLine(std::istream& in, std::string& line) {
  // Works on the stream buffer directly to stop at the length limit. The rest of an overlong line
  // stays unread, so the caller has to give up on the file.
  line.clear();
  std::streambuf& buffer = *in.rdbuf();
  for (int c = buffer.sbumpc(); c != std::char_traits<char>::eof(); c = buffer.sbumpc()) {
    if (c == '\n') return true;
    line.push_back(static_cast<char>(c));
    if (line.size() > kLongestLine) return true;
  }
  in.setstate(std::ios::eofbit);
  // A last line without a newline still counts, while a newline at the very end adds no empty
  // line.
  return !line.empty();
}

}  // namespace

AxisReplay AxisReplay::load(const std::string& path) {
  std::error_code error;
  // The error_code overload does not throw; a missing path falls through to the open check below.
  if (std::filesystem::is_directory(path, error))
    throw std::runtime_error("replay file '" + path + "' is a folder, not a recording");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("replay file '" + path + "' cannot be opened: " + std::strerror(errno));
  std::vector<Vec2> frames;
  std::optional<RecordingIdentity> identity;
  std::string line;
  for (int number = 1; readLine(in, line); ++number) {
    const auto where = [&] { return "replay file '" + path + "' line " + std::to_string(number) + ": "; };
    if (line.size() > kLongestLine)
      throw std::runtime_error(where() + "is longer than " + std::to_string(kLongestLine) +
                               " characters: not a recording");
    // Tested before parsing: exactly kMostFrames frames load, and one more line is refused.
    if (frames.size() == kMostFrames)
      throw std::runtime_error(where() + "the recording holds more than " + std::to_string(kMostFrames) + " frames");
    // Binary mode keeps the carriage return of Windows line ends.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Only the first line may be a header; further down the same text fails as a frame. Without
    // one, identity stays empty.
    if (number == 1 && line.starts_with(kHeader)) {
      int version = 0;
      identity = parseIdentity(std::string_view(line).substr(sizeof kHeader - 1), version);
      if (!identity) throw std::runtime_error(where() + "the recording's header is damaged: '" + shown(line) + "'");
      if (version != kFormatVersion)
        throw std::runtime_error(where() + "recording format " + std::to_string(version) +
                                 " is not one this game reads (" + std::to_string(kFormatVersion) + ")");
      continue;
    }
    const std::optional<Vec2> frame = parseFrame(line);
    if (!frame) throw std::runtime_error(where() + "expected two numbers 'x y', got '" + shown(line) + "'");
    if (std::abs(frame->x) > 1.0f || std::abs(frame->y) > 1.0f)
      throw std::runtime_error(where() + "axes '" + shown(line) + "' lie outside [-1, 1]");
    frames.push_back(*frame);
  }
  if (in.bad()) throw std::runtime_error("replay file '" + path + "' cannot be read: " + std::strerror(errno));
  return AxisReplay(std::move(frames), identity);
}

// The index stops at the end, so finished() stays true.
Vec2 AxisReplay::next() { return finished() ? Vec2{0.0f} : frames_[next_++]; }

}  // namespace sw
