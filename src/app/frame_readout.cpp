/*
 * Keeps the timings of the latest drawn frames in a ring and turns them into three lines of text.
 * record() feeds the ring, lines() averages whatever it holds, and text() and addTo() both build
 * on lines(), so the printed and the drawn readout agree.
 */
#include "app/frame_readout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace sw::app {

void FrameReadout::record(const FrameParts& parts) {
  // next_ is the slot to write, so once the ring is full each new frame replaces the oldest. Until
  // then the filled slots are exactly 0 to count_ - 1, which lets lines() sum from the start.
  samples_[next_] = parts;
  next_ = (next_ + 1) % kSamples;
  if (count_ < kSamples) ++count_;
}

std::array<std::string, 3> FrameReadout::lines() const {
  FrameParts mean;
  for (std::size_t i = 0; i < count_; ++i) {
    const FrameParts& s = samples_[i];
    mean.frameMs += s.frameMs;
    mean.physicsMs += s.physicsMs;
    mean.logicMs += s.logicMs;
    mean.drawMs += s.drawMs;
    mean.presentMs += s.presentMs;
  }
  const double n = count_ ? static_cast<double>(count_) : 1.0;
  for (double* part : {&mean.frameMs, &mean.physicsMs, &mean.logicMs, &mean.drawMs, &mean.presentMs}) *part /= n;
  // The newest sample lies one slot behind next_; adding kSamples first keeps the unsigned index
  // from wrapping below zero, so next_ = 0 gives slot 29.
  const FrameParts last = count_ ? samples_[(next_ + kSamples - 1) % kSamples] : FrameParts{};
  // The rate comes from the mean time: frames of 10 and 30 ms average 20 ms and show 50 fps.
  const double fps = mean.frameMs > 0 ? 1000.0 / mean.frameMs : 0;
  char rate[64], parts[128], calls[96];
  std::snprintf(rate, sizeof rate, "%.0f fps   frame %.1f ms", fps, mean.frameMs);
  std::snprintf(parts, sizeof parts, "physics %.2f  logic %.2f  draw %.2f  present %.2f ms", mean.physicsMs,
                mean.logicMs, mean.drawMs, mean.presentMs);
  std::snprintf(calls, sizeof calls, "draw calls: %d scene + %d shadow + %d canvas", last.sceneDrawCalls,
                last.shadowDrawCalls, last.canvasDrawCalls);
  return {rate, parts, calls};
}

std::string FrameReadout::text() const {
  const auto all = lines();
  return all[0] + "\n" + all[1] + "\n" + all[2];
}

namespace {
// The widest a character of these lines runs in the interface font, as a share of its size: a
// narrow window gets smaller text rather than lines cut off at its edge.
constexpr float kAdvancePerSize = 0.64f;
}  // namespace

void FrameReadout::addTo(CanvasDrawList& list, Vec2 screen, float pixelScale) const {
  const auto text = lines();
  std::size_t longest = 1;
  for (const std::string& l : text) longest = std::max(longest, l.size());
  const float margin = 10.0f * pixelScale, width = std::min(screen.x, 560.0f * pixelScale);
  // The text shrinks until the longest line fits between the margins. At scale 1 in a 300 pixel
  // window, 60 characters give 280 / (60 * 0.64) = 7.3, drawn at 7.
  const float size =
      std::min(20.0f * pixelScale, (width - 2 * margin) / (static_cast<float>(longest) * kAdvancePerSize));
  const float line = 1.4f * size;
  // y grows upwards here, so the strip hangs down from screen.y. Its extra 0.4 of the text size is
  // split evenly above the first line and below the last.
  const Vec2 min{0.0f, screen.y - line * static_cast<float>(text.size()) - 0.4f * size}, max{width, screen.y};
  list.addRectCorners(min, max, Color{0.0f, 0.0f, 0.0f, 0.7f});
  for (std::size_t i = 0; i < text.size(); ++i) {
    CanvasText t;
    t.text = text[i];
    t.pixelSize = std::max(1, static_cast<int>(std::floor(size)));
    t.color = Color{0.85f, 1.0f, 0.85f, 1.0f};
    const float top = screen.y - 0.2f * size - line * static_cast<float>(i);
    t.rectMin = {margin, top - line};
    t.rectMax = {width - margin, top};
    t.horizontal = HorizontalAlign::Left;
    list.addText(std::move(t));
  }
}

}  // namespace sw::app
