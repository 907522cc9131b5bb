/*
 * Records canvas elements and works out their corners, text origins and draw runs. Runs refer to
 * elements by index and keep the recorded order, so they hold only while the list is unchanged.
 */
#include "platform/render/canvas_draw_list.h"

#include <cmath>

namespace sw {

void CanvasDrawList::addRectCorners(const Vec2& min, const Vec2& max, const Color& color, float cornerRadius) {
  CanvasRect rect;
  rect.centre = (min + max) * 0.5f;
  // The absolute value lets the two corners come in either order.
  rect.size = glm::abs(max - min);
  rect.color = color;
  rect.cornerRadius = cornerRadius;
  addRect(rect);
}

std::array<Vec2, 4> rectCorners(const CanvasRect& rect) {
  Vec2 half = rect.size * 0.5f;
  // With centre 200, width 100 and pivot 0.25, the pivot lies at 200 - 50 + 25 = 175.
  Vec2 pivot = rect.centre - half + rect.pivot * rect.size;
  float angle = glm::radians(rect.rotationDegrees);
  float c = std::cos(angle), s = std::sin(angle);
  std::array<Vec2, 4> corners = {rect.centre + Vec2(-half.x, -half.y), rect.centre + Vec2(half.x, -half.y),
                                 rect.centre + Vec2(half.x, half.y), rect.centre + Vec2(-half.x, half.y)};
  for (Vec2& p : corners) {
    Vec2 d = p - pivot;
    p = pivot + Vec2(c * d.x - s * d.y, s * d.x + c * d.y);
  }
  return corners;
}

Vec2 alignedTextOrigin(const CanvasText& text, const Vec2& textSize) {
  // Negative when the text is larger than its rectangle; centred text then spills over both sides
  // equally.
  Vec2 space = text.rectMax - text.rectMin - textSize;
  Vec2 origin = text.rectMin;
  if (text.horizontal == HorizontalAlign::Centre) origin.x += space.x * 0.5f;
  if (text.horizontal == HorizontalAlign::Right) origin.x += space.x;
  if (text.vertical == VerticalAlign::Middle) origin.y += space.y * 0.5f;
  if (text.vertical == VerticalAlign::Top) origin.y += space.y;
  // Whole pixels keep glyph edges crisp.
  return glm::round(origin);
}

std::vector<CanvasRun> canvasRuns(const CanvasDrawList& canvas) {
  std::vector<CanvasRun> runs;
  const auto& elements = canvas.elements();
  for (std::size_t i = 0; i < elements.size(); ++i) {
    const auto* text = std::get_if<CanvasText>(&elements[i]);
    if (text) {
      if (!text->text.empty() && text->pixelSize > 0) runs.push_back({true, i, 1});
      continue;
    }
    // A skipped text still takes an index: rectangle, empty text, rectangle gives two runs, since
    // one run of two would cover the text.
    if (!runs.empty() && !runs.back().text && runs.back().first + runs.back().count == i)
      ++runs.back().count;
    else
      runs.push_back({false, i, 1});
  }
  return runs;
}

}  // namespace sw
