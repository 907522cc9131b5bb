#pragma once
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace sw {

// Input recordings are text, one frame a line: "x y", each a hex float ("%a") so replays are
// bit-exact. Decimal numbers are read too, for hand-made files.

class AxisRecorder {
public:
  // Throws std::runtime_error when the file cannot be created.
  explicit AxisRecorder(const std::string& path);
  void write(Vec2 axes);

private:
  struct Closer {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  std::string path_;
  std::unique_ptr<std::FILE, Closer> file_;
};

class AxisReplay {
public:
  // Throws std::runtime_error naming the file (and line) when it is missing or malformed.
  static AxisReplay load(const std::string& path);
  explicit AxisReplay(std::vector<Vec2> frames) : frames_(std::move(frames)) {}

  // The next frame's axes; 0 once the recording has run out.
  Vec2 next();
  bool finished() const { return next_ >= frames_.size(); }
  std::size_t frameCount() const { return frames_.size(); }

private:
  std::vector<Vec2> frames_;
  std::size_t next_ = 0;
};

}  // namespace sw
