#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <string>

namespace sw {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// Colour components are floats 0..1.
struct Color {
  float r = 0, g = 0, b = 0, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
  Vec4 vec() const { return {r, g, b, a}; }
  bool operator==(const Color&) const = default;
};

// "RGBA(1.000, 0.500, 0.000, 1.000)": the identity of a palette colour in the game's data.
std::string colorCode(const Color& c);

// Equal when the sum of squared component differences is below 1e-10.
bool approxEqual(const Vec3& a, const Vec3& b);
bool approxEqual(const Color& a, const Color& b);

float moveTowards(float current, float target, float maxDelta);
Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxDelta);
// Interpolation with t clamped to [0, 1]; Euler angles are interpolated as plain numbers.
float lerpClamped(float a, float b, float t);
Vec3 lerpClamped(const Vec3& a, const Vec3& b, float t);
Color lerpClamped(const Color& a, const Color& b, float t);

// Euler angles in degrees, applied Z then X then Y (yaw outermost), read back in [0, 360).
Quat quatFromEuler(const Vec3& degrees);
Vec3 eulerFromQuat(const Quat& q);
float wrapDegrees(float degrees);

}  // namespace sw
