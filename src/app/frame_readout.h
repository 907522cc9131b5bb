#pragma once
#include <array>
#include <string>

#include "platform/render/canvas_draw_list.h"

namespace sw::app {

// The F3 overlay: frames per second, frame, physics and draw times and draw calls, averaged
// over the last half second or so, so anyone can see where a frame goes.
class FrameReadout {
public:
  void toggle() { visible_ = !visible_; }
  bool visible() const { return visible_; }

  // Once per drawn frame: its real length and the parts measured inside it.
  void record(double frameSeconds, double physicsMs, int drawCalls);
  std::string text() const;
  // A dark strip with the text in the top-left corner of the screen.
  void addTo(CanvasDrawList& list, Vec2 screen, float pixelScale) const;

private:
  static constexpr std::size_t kSamples = 30;
  struct Sample {
    double frameMs = 0;
    double physicsMs = 0;
    int drawCalls = 0;
  };
  std::array<Sample, kSamples> samples_{};
  std::size_t next_ = 0;
  std::size_t count_ = 0;
  bool visible_ = false;
};

}  // namespace sw::app
