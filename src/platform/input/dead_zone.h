#pragma once
#include "platform/core/math.h"

namespace sw {

// Clamps a stick vector to the unit circle and removes a radial dead zone, rescaling the rest so
// values just past the dead zone start near 0 and full travel still reaches 1:
// magnitude' = (m - deadZone) / (1 - deadZone). Inside the dead zone the result is exactly 0.
Vec2 applyRadialDeadZone(Vec2 stick, float deadZone);

}  // namespace sw
