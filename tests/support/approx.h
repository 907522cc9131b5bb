#pragma once
// Approximate comparison for tests: EXPECT_THAT(actual, ApproxEq(expected)) holds when
// approxEqual does, and a failure prints both values in full.
#include <gmock/gmock.h>

#include <iomanip>
#include <ostream>

#include "platform/core/math.h"

namespace glm {
inline void PrintTo(const vec2& v, std::ostream* out) {
  *out << std::setprecision(9) << "(" << v.x << ", " << v.y << ")";
}
inline void PrintTo(const vec3& v, std::ostream* out) {
  *out << std::setprecision(9) << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
}  // namespace glm

namespace sw {
inline void PrintTo(const Color& c, std::ostream* out) {
  *out << std::setprecision(9) << "RGBA(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

MATCHER_P(ApproxEq, expected,
          std::string(negation ? "is not" : "is") + " approximately " + ::testing::PrintToString(expected)) {
  return approxEqual(arg, expected);
}

}  // namespace sw
