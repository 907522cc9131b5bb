#include "platform/navigation/nav_world_box.h"

#include <cmath>

namespace sw {
namespace {

float yawDegreesOf(const Quat& rotation) {
  // quatFromEuler({0, yaw, 0}) turns +Z to (sin yaw, 0, cos yaw) and +X to (cos yaw, 0, -sin yaw).
  const Vec3 forward = rotation * Vec3(0, 0, 1);
  if (std::hypot(forward.x, forward.z) > 1e-3f) return glm::degrees(std::atan2(forward.x, forward.z));
  const Vec3 right = rotation * Vec3(1, 0, 0);  // forward points straight up or down
  return glm::degrees(std::atan2(-right.z, right.x));
}

}  // namespace

NavBox worldNavBox(const Transform& transform, const Vec3& size, const Vec3& center) {
  NavBox box;
  box.centre = transform.transformPoint(center);
  box.halfExtents = glm::abs(size * transform.lossyScale()) * 0.5f;
  box.yawDegrees = yawDegreesOf(transform.rotation());
  return box;
}

}  // namespace sw
