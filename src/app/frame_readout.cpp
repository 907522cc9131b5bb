#include "app/frame_readout.h"

#include <cmath>
#include <cstdio>

namespace sw::app {

void FrameReadout::record(double frameSeconds, double physicsMs, int drawCalls) {
  samples_[next_] = {frameSeconds * 1000.0, physicsMs, drawCalls};
  next_ = (next_ + 1) % kSamples;
  if (count_ < kSamples) ++count_;
}

std::string FrameReadout::text() const {
  Sample mean;
  for (std::size_t i = 0; i < count_; ++i) {
    mean.frameMs += samples_[i].frameMs;
    mean.physicsMs += samples_[i].physicsMs;
  }
  const double n = count_ ? static_cast<double>(count_) : 1.0;
  mean.frameMs /= n;
  mean.physicsMs /= n;
  const int calls = count_ ? samples_[(next_ + kSamples - 1) % kSamples].drawCalls : 0;
  const double fps = mean.frameMs > 0 ? 1000.0 / mean.frameMs : 0;
  char line[128];
  std::snprintf(line, sizeof line, "%.0f fps   frame %.1f ms   physics %.2f ms   %d draw calls", fps, mean.frameMs,
                mean.physicsMs, calls);
  return line;
}

void FrameReadout::addTo(CanvasDrawList& list, Vec2 screen, float pixelScale) const {
  const float height = 36.0f * pixelScale, width = std::min(screen.x, 620.0f * pixelScale);
  const Vec2 min{0.0f, screen.y - height}, max{width, screen.y};
  list.addRectCorners(min, max, Color{0.0f, 0.0f, 0.0f, 0.7f});
  CanvasText t;
  t.text = text();
  t.pixelSize = static_cast<int>(std::lround(20.0f * pixelScale));
  t.color = Color{0.85f, 1.0f, 0.85f, 1.0f};
  t.rectMin = min + Vec2(10.0f * pixelScale, 0.0f);
  t.rectMax = max;
  t.horizontal = HorizontalAlign::Left;
  list.addText(std::move(t));
}

}  // namespace sw::app
