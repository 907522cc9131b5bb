/*
 * Changes a stick's length but not its direction: with a dead zone of 0.2, a length of 0.6 comes
 * out as 0.5.
 */
#include "platform/input/dead_zone.h"

#include <algorithm>

namespace sw {

Vec2 applyRadialDeadZone(Vec2 stick, float deadZone) {
  const float magnitude = glm::length(stick);
  if (magnitude <= deadZone || magnitude == 0.0f) return Vec2{0.0f};
  const float clamped = std::min(magnitude, 1.0f);
  const float rescaled = deadZone >= 1.0f ? 1.0f : (clamped - deadZone) / (1.0f - deadZone);
  return stick * (rescaled / magnitude);
}

}  // namespace sw
