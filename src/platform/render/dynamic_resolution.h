#pragma once
#include <vector>

namespace sw {

// The render scale that keeps frames within their budget: full while they fit, a step lower while
// they run over it. Below full it tries the next step up again from time to time, at twice the gap
// after each try that ran over, so a machine that got busy for a while comes back to full scale.
class DynamicResolution {
public:
  struct Settings {
    double budgetSeconds = 1.0 / 60.0;
    // Frames run over when the median of a window of them exceeds the budget by this factor.
    double overBy = 1.15;
    float lowest = 0.5f;
    float step = 0.25f;
    int window = 30;           // frames judged together
    int firstTryFrames = 300;  // at a lower scale, frames before trying the next step up
    int longestTryFrames = 3600;
  };

  DynamicResolution() : DynamicResolution(Settings{}) {}
  explicit DynamicResolution(const Settings& settings);

  // frameSeconds: from the last presented frame to this one. Returns the scale to draw at next.
  // A gap of a second or more (a level loading) tells nothing of drawing and is left out.
  float update(double frameSeconds);
  float scale() const { return scale_; }

private:
  void change(float to);

  Settings settings_;
  float scale_ = 1.0f;
  std::vector<double> frames_;  // since the scale last changed, the latest window of them
  int framesAtScale_ = 0;
  int tryGap_ = 0;       // frames at a lower scale before trying the next step up
  bool trying_ = false;  // the scale was raised on a try, not yet shown to fit
};

}  // namespace sw
