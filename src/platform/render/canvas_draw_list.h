#pragma once
#include <array>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/math.h"

namespace sw {

// Canvas coordinates are drawable pixels with the origin at the bottom-left corner.
struct CanvasRect {
  Vec2 centre{0.0f};
  Vec2 size{0.0f};
  Color color;
  float rotationDegrees = 0.0f;  // counter-clockwise, around the pivot
  Vec2 pivot{0.5f, 0.5f};        // fraction of the size from the bottom-left corner
  float cornerRadius = 0.0f;     // pixels; rounded corners come from a distance field in the shader
};

enum class HorizontalAlign { Left, Centre, Right };
enum class VerticalAlign { Bottom, Middle, Top };

struct CanvasText {
  std::string text;  // UTF-8
  int pixelSize = 24;
  Color color;
  Vec2 rectMin{0.0f};
  Vec2 rectMax{0.0f};
  HorizontalAlign horizontal = HorizontalAlign::Centre;
  VerticalAlign vertical = VerticalAlign::Middle;
  // A ring of this many pixels round every glyph, drawn under it: the text reads on any background.
  int outlineWidth = 0;
  Color outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
};

class CanvasDrawList {
public:
  using Element = std::variant<CanvasRect, CanvasText>;

  void addRect(const CanvasRect& rect) { elements_.emplace_back(rect); }
  void addRectCorners(const Vec2& min, const Vec2& max, const Color& color, float cornerRadius = 0.0f);
  void addText(CanvasText text) { elements_.emplace_back(std::move(text)); }
  void clear() { elements_.clear(); }

  const std::vector<Element>& elements() const { return elements_; }

private:
  std::vector<Element> elements_;
};

// Bottom-left, bottom-right, top-right, top-left after rotation about the pivot.
std::array<Vec2, 4> rectCorners(const CanvasRect& rect);

// Bottom-left corner of a text image of textSize pixels aligned inside the text's rectangle.
Vec2 alignedTextOrigin(const CanvasText& text, const Vec2& textSize);

// Consecutive rectangles share one draw call; each text has its own run (a call per texture: the
// glyphs, and their outline first when it has one).
struct CanvasRun {
  bool text = false;
  std::size_t first = 0;
  std::size_t count = 0;
};
std::vector<CanvasRun> canvasRuns(const CanvasDrawList& canvas);

}  // namespace sw
