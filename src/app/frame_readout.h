#pragma once
#include <array>
#include <string>

#include "platform/render/canvas_draw_list.h"

namespace sw::app {

// Where one drawn frame went.
struct FrameParts {
  double frameMs = 0;    // real time since the previous drawn frame
  double physicsMs = 0;  // the physics steps
  double logicMs = 0;    // the rest of the game's frame: components, delayed calls, animation
  double drawMs = 0;     // handing the scene and the canvas to the renderer
  double presentMs = 0;  // the buffer swap, which waits for the GPU to finish the frame
  int sceneDrawCalls = 0;
  int shadowDrawCalls = 0;
  int canvasDrawCalls = 0;
};

// The F3 overlay: frames per second, the frame's parts in milliseconds and its draw calls, the
// times averaged over the last half second or so, so anyone can see where a frame goes.
class FrameReadout {
public:
  void toggle() { visible_ = !visible_; }
  bool visible() const { return visible_; }

  // Once per drawn frame.
  void record(const FrameParts& parts);
  // The rate, the parts' times, and the draw calls of the last frame.
  std::array<std::string, 3> lines() const;
  std::string text() const;
  // A dark strip with the text in the top-left corner of the screen.
  void addTo(CanvasDrawList& list, Vec2 screen, float pixelScale) const;

private:
  static constexpr std::size_t kSamples = 30;
  std::array<FrameParts, kSamples> samples_{};
  std::size_t next_ = 0;
  std::size_t count_ = 0;
  bool visible_ = false;
};

}  // namespace sw::app
