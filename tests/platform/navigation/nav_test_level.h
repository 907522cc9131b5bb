#pragma once
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <vector>

#include "platform/navigation/nav_bake_settings.h"

namespace sw::test {

// A flat 60 x 60 ground centred on the origin, two triangles, with the given static boxes.
inline NavBakeInput flatLevel(std::vector<NavBox> boxes = {}) {
  NavBakeInput input;
  input.vertices = {{-30, 0, -30}, {-30, 0, 30}, {30, 0, 30}, {30, 0, -30}};
  input.indices = {0, 1, 2, 0, 2, 3};
  input.obstacles = std::move(boxes);
  return input;
}

inline float horizontalDistance(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Whether the point lies over the box footprint grown by `margin`.
inline bool overBox(const NavBox& box, const Vec3& point, float margin) {
  const Quat yaw = glm::angleAxis(glm::radians(box.yawDegrees), Vec3(0, 1, 0));
  const Vec3 local = glm::inverse(yaw) * (point - box.centre);
  return std::fabs(local.x) < box.halfExtents.x + margin && std::fabs(local.z) < box.halfExtents.z + margin;
}

}  // namespace sw::test
