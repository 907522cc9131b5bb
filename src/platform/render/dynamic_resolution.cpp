#include "platform/render/dynamic_resolution.h"

#include <algorithm>

namespace sw {
namespace {

// No drawn frame of a game that can be played takes this long: a level loading does.
constexpr double kGapSeconds = 1.0;

}  // namespace

DynamicResolution::DynamicResolution(const Settings& settings) : settings_(settings), tryGap_(settings.firstTryFrames) {
  frames_.reserve(static_cast<std::size_t>(settings_.window));
}

float DynamicResolution::update(double frameSeconds) {
  if (frameSeconds > kGapSeconds) return scale_;
  if (static_cast<int>(frames_.size()) == settings_.window) frames_.erase(frames_.begin());
  frames_.push_back(frameSeconds);
  ++framesAtScale_;
  if (static_cast<int>(frames_.size()) < settings_.window) return scale_;
  std::vector<double> sorted = frames_;
  std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2), sorted.end());
  const bool over = sorted[sorted.size() / 2] > settings_.budgetSeconds * settings_.overBy;
  if (over && scale_ > settings_.lowest) {
    if (trying_) tryGap_ = std::min(tryGap_ * 2, settings_.longestTryFrames);  // it ran over: wait longer
    trying_ = false;
    change(std::max(scale_ - settings_.step, settings_.lowest));
  } else if (!over && trying_) {
    trying_ = false;  // the step up fits
    tryGap_ = settings_.firstTryFrames;
  } else if (!over && scale_ < 1.0f && framesAtScale_ >= tryGap_) {
    change(std::min(scale_ + settings_.step, 1.0f));
    trying_ = true;
  }
  return scale_;
}

void DynamicResolution::change(float to) {
  scale_ = to;
  frames_.clear();
  framesAtScale_ = 0;
}

}  // namespace sw
