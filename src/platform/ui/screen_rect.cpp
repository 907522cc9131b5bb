#include "platform/ui/screen_rect.h"

#include <cmath>

namespace sw {

bool RotatedRect::contains(Vec2 point) const {
  // Turn the point back by the rect's rotation, then test the unrotated rect.
  const float radians = glm::radians(-rotationDegrees);
  const float c = std::cos(radians);
  const float s = std::sin(radians);
  const Vec2 d = point - pivot;
  const Vec2 local{pivot.x + d.x * c - d.y * s, pivot.y + d.x * s + d.y * c};
  return rect.contains(local);
}

}  // namespace sw
