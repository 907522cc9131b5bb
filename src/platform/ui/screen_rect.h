#pragma once
#include "platform/core/math.h"

namespace sw {

// An axis-aligned rectangle in screen pixels, origin bottom-left, y up.
struct ScreenRect {
  Vec2 position{0.0f};  // bottom-left corner
  Vec2 size{0.0f};

  Vec2 min() const { return position; }
  Vec2 max() const { return position + size; }
  // Edges count as inside, so adjacent buttons leave no dead gap.
  bool contains(Vec2 point) const {
    return point.x >= position.x && point.y >= position.y && point.x <= position.x + size.x &&
           point.y <= position.y + size.y;
  }
  bool operator==(const ScreenRect&) const = default;
};

// A screen rectangle turned about a pivot point, as drawn for a rotated button.
struct RotatedRect {
  ScreenRect rect;
  Vec2 pivot{0.0f};              // screen point the rotation turns about
  float rotationDegrees = 0.0f;  // counter-clockwise, as seen on screen

  bool contains(Vec2 point) const;
};

}  // namespace sw
