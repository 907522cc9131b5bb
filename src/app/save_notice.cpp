/*
 * Keeps the first non-empty reason it is given, shows it for kShownSeconds and draws it as a dark
 * strip. update() settles the text and the visibility, while strip() sizes the rectangle from the
 * number of lines the text needs. addTo() calls strip() and then splits the text again, so both
 * must measure with the same width and pixel size. addTo() does not look at visible_; that test is
 * left to the caller.
 */
#include "app/save_notice.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace sw::app {

void SaveNotice::update(const std::string& reason, double now) {
  // text_ is never cleared, so a later reason neither replaces it nor restarts the clock.
  if (text_.empty() && !reason.empty()) {
    text_ = reason;
    shownAt_ = now;
  }
  visible_ = !text_.empty() && now - shownAt_ < kShownSeconds;
}

namespace {

int textPixels(float pixelScale) { return static_cast<int>(std::lround(22.0f * pixelScale)); }

// The font's glyphs average about 0.55 of the pixel size in width.
float widthOf(const std::string& text, int pixels) { return 0.55f * static_cast<float>(pixels * text.size()); }

// One line when it fits the width, else the reason and its consequence on lines of their own.
std::vector<std::string> linesFor(const std::string& text, float width, int pixels) {
  const std::size_t colon = text.find(": ");
  // A text without ": " stays on one line even when it is too wide.
  if (widthOf(text, pixels) <= width || colon == std::string::npos) return {text};
  // The colon stays and the space goes: "Not saved: disk full" gives "Not saved:" and "disk full".
  return {text.substr(0, colon + 1), text.substr(colon + 2)};
}

}  // namespace

ScreenRect SaveNotice::strip(const ScreenRect& safeArea, float pixelScale, const std::string& text) {
  const int pixels = textPixels(pixelScale);
  const float margin = 8.0f * pixelScale;
  const float width = safeArea.size.x - 2.0f * margin;
  // The inner margins taken off here are the 16 * pixelScale that addTo() subtracts.
  const auto lines = static_cast<float>(linesFor(text, width - 2.0f * margin, pixels).size());
  // At scale 1 the text is 22 pixels, so one line gives 48.4 and two give 74.8.
  const float height = (1.0f + 1.2f * lines) * static_cast<float>(pixels);
  // Below the level label, so neither hides the other.
  const float top = safeArea.max().y - std::max(0.16f * safeArea.size.y, 110.0f * pixelScale);
  // On a very low safe area the strip loses height rather than passing the bottom edge.
  const Vec2 min{safeArea.min().x + margin, std::max(safeArea.min().y, top - height)};
  return {min, Vec2{width, top - min.y}};
}

void SaveNotice::addTo(CanvasDrawList& list, const ScreenRect& safeArea, float pixelScale) const {
  const ScreenRect area = strip(safeArea, pixelScale, text_);
  list.addRectCorners(area.min(), area.max(), Color{0.0f, 0.0f, 0.0f, 0.8f}, 10.0f * pixelScale);
  const int pixels = textPixels(pixelScale);
  const std::vector<std::string> lines = linesFor(text_, area.size.x - 16.0f * pixelScale, pixels);
  const float lineHeight = area.size.y / static_cast<float>(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    CanvasText t;
    t.text = lines[i];
    t.pixelSize = pixels;
    t.color = kTextColor;
    const float top = area.max().y - lineHeight * static_cast<float>(i);
    t.rectMin = {area.min().x, top - lineHeight};
    t.rectMax = {area.max().x, top};
    // Two lines lean towards their shared edge, so they read as one block.
    t.vertical = lines.size() == 1 ? VerticalAlign::Middle : i == 0 ? VerticalAlign::Bottom : VerticalAlign::Top;
    list.addText(std::move(t));
  }
}

}  // namespace sw::app
