/*
 * Provides stateless helpers over glm: colour text, tolerant comparison, stepping, clamped
 * interpolation and conversion between quaternions and Euler angles. quatFromEuler() and
 * eulerFromQuat() rest on the same axis order, so changing it in one needs the matching change in
 * the other.
 */
#include "platform/core/math.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace sw {

std::string colorCode(const Color& c) {
  char text[96];
  std::snprintf(text, sizeof text, "RGBA(%.3f, %.3f, %.3f, %.3f)", c.r, c.g, c.b, c.a);
  return text;
}

bool approxEqual(const Vec3& a, const Vec3& b) {
  Vec3 d = a - b;
  return glm::dot(d, d) < 1e-10f;
}

bool approxEqual(const Color& a, const Color& b) {
  Vec4 d = a.vec() - b.vec();
  return glm::dot(d, d) < 1e-10f;
}

float moveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxDelta) {
  Vec3 d = target - current;
  float distance = glm::length(d);
  // A negative maxDelta fails the first test even at distance zero; the second then prevents a
  // division by zero.
  if (distance <= maxDelta || distance == 0.0f) return target;
  return current + d / distance * maxDelta;
}

float lerpClamped(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }
Vec3 lerpClamped(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }
Color lerpClamped(const Color& a, const Color& b, float t) {
  Vec4 v = a.vec() + (b.vec() - a.vec()) * std::clamp(t, 0.0f, 1.0f);
  return {v.x, v.y, v.z, v.w};
}

float wrapDegrees(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  // fmod keeps the sign of its input: -450 gives -90, which becomes 270.
  if (d < 0) d += 360.0f;
  if (d >= 360.0f) d -= 360.0f;  // fmod of a tiny negative can round up to 360
  return d;
}

Quat quatFromEuler(const Vec3& degrees) {
  Vec3 r = glm::radians(degrees);
  Quat qy = glm::angleAxis(r.y, Vec3(0, 1, 0));
  Quat qx = glm::angleAxis(r.x, Vec3(1, 0, 0));
  Quat qz = glm::angleAxis(r.z, Vec3(0, 0, 1));
  return qy * qx * qz;
}

Vec3 eulerFromQuat(const Quat& q) {
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  auto at = [&](int row, int col) { return m[col][row]; };
  // In this axis order row 1, column 2 of the matrix is -sin(x). Rounding can push it slightly
  // past 1, where asin would give NaN, hence the clamp.
  float sx = std::clamp(-at(1, 2), -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  if (std::fabs(sx) < 0.99999f) {
    y = std::atan2(at(0, 2), at(2, 2));
    z = std::atan2(at(1, 0), at(1, 1));
  } else {
    // Near x = 90 or -90 degrees, y and z turn about the same line and cannot be told apart, so
    // the whole turn is given to y and z becomes 0.
    y = std::atan2(-at(2, 0), at(0, 0));
    z = 0.0f;
  }
  Vec3 d = glm::degrees(Vec3(x, y, z));
  // Snap rounding noise so that 90 stays 90 and 0 does not become 359.99998.
  for (int i = 0; i < 3; ++i) {
    float rounded = std::round(d[i] * 1e4f) / 1e4f;
    if (std::fabs(rounded - d[i]) < 1e-4f) d[i] = rounded;
    d[i] = wrapDegrees(d[i]);
  }
  return d;
}

}  // namespace sw
