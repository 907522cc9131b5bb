#pragma once
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace sw {

// Input recordings are text, one frame a line: "x y", each a hex float ("%a") so replays are
// bit-exact. Decimal numbers are read too, for hand-made files. A recording the game writes starts
// with a line naming the run it belongs to:
//   # stonewright input recording 1 world 0 level 2 seed 5 frame 0x1.1111111111111p-6
// (format version, world and level index, random seed, fixed frame time in seconds or 0 for real
// time); a replay only makes sense on the same run. Hand-made files may leave it out.

struct RecordingIdentity {
  int world = 0;
  int level = 0;
  std::uint64_t seed = 0;
  double frameSeconds = 0;
  bool operator==(const RecordingIdentity&) const = default;
};

std::string describe(const RecordingIdentity& identity);

class AxisRecorder {
public:
  // Throws std::runtime_error when the file cannot be created.
  AxisRecorder(const std::string& path, const RecordingIdentity& identity);
  ~AxisRecorder();
  AxisRecorder(const AxisRecorder&) = delete;
  AxisRecorder& operator=(const AxisRecorder&) = delete;
  // A write that fails (a full disk, say) is reported once; the game goes on without recording.
  void write(Vec2 axes);
  bool failed() const { return !file_; }

private:
  void fail();

  std::string path_;
  std::FILE* file_ = nullptr;
};

class AxisReplay {
public:
  // Throws std::runtime_error naming the file (and line) when it is missing, unreadable, a
  // folder or malformed.
  static AxisReplay load(const std::string& path);
  explicit AxisReplay(std::vector<Vec2> frames, std::optional<RecordingIdentity> identity = std::nullopt)
      : frames_(std::move(frames)), identity_(identity) {}

  // The run the recording was made on; none for a hand-made file.
  const std::optional<RecordingIdentity>& identity() const { return identity_; }

  // The next frame's axes; 0 once the recording has run out.
  Vec2 next();
  bool finished() const { return next_ >= frames_.size(); }
  std::size_t frameCount() const { return frames_.size(); }

private:
  std::vector<Vec2> frames_;
  std::optional<RecordingIdentity> identity_;
  std::size_t next_ = 0;
};

}  // namespace sw
