/*
 * Converts between a rectangle's corner offsets and its pivot view, and resolves layouts against a
 * parent rect. Both setters read anchoredPosition first and write only the offsets, and
 * computeNestedRect passes each result on as the next layout's parent.
 */
#include "platform/ui/rect_layout.h"

namespace sw {

Vec2 RectLayout::anchoredPosition() const { return offsetMin + (offsetMax - offsetMin) * pivot; }

void RectLayout::setAnchoredPosition(Vec2 position) {
  const Vec2 shift = position - anchoredPosition();
  offsetMin += shift;
  offsetMax += shift;
}

Vec2 RectLayout::sizeDelta() const { return offsetMax - offsetMin; }

void RectLayout::setSizeDelta(Vec2 delta) {
  // Grow or shrink about the pivot so the anchored position stays put.
  const Vec2 position = anchoredPosition();
  // With pivot 0.25, position 10 and delta 40 the offsets become 0 and 40, and 0 + 40 * 0.25 gives
  // 10 again.
  offsetMin = position - delta * pivot;
  offsetMax = position + delta * (Vec2{1.0f} - pivot);
}

ScreenRect RectLayout::computeRect(const ScreenRect& parent) const {
  const Vec2 low = parent.position + parent.size * anchorMin + offsetMin;
  const Vec2 high = parent.position + parent.size * anchorMax + offsetMax;
  return {low, high - low};
}

RotatedRect RectLayout::computeRotatedRect(const ScreenRect& parent) const {
  const ScreenRect rect = computeRect(parent);
  return {rect, rect.position + rect.size * pivot, rotationDegrees};
}

ScreenRect computeNestedRect(const ScreenRect& screen, std::span<const RectLayout> outermostFirst) {
  ScreenRect rect = screen;
  for (const RectLayout& layout : outermostFirst) rect = layout.computeRect(rect);
  return rect;
}

}  // namespace sw
