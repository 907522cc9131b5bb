/*
 * Derives axes, matrices and screen positions from the camera's fields on every call; nothing is
 * cached.
 */
#include "platform/render/camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace sw {

Vec3 Camera::forward() const { return rotation * Vec3(0, 0, 1); }
Vec3 Camera::right() const { return rotation * Vec3(1, 0, 0); }
Vec3 Camera::up() const { return rotation * Vec3(0, 1, 0); }

float Camera::aspect() const { return viewportSize.y > 0.0f ? viewportSize.x / viewportSize.y : 1.0f; }

Mat4 Camera::view() const {
  // A rotation that is not of unit length would otherwise add scale or skew to the matrix.
  Mat4 cameraToWorld = glm::translate(Mat4(1.0f), position) * glm::mat4_cast(glm::normalize(rotation));
  // GL looks down -Z; flipping Z maps the camera's +Z forward onto it.
  return glm::scale(Mat4(1.0f), Vec3(1, 1, -1)) * glm::inverse(cameraToWorld);
}

Mat4 Camera::projection() const {
  return glm::perspective(glm::radians(verticalFovDegrees), aspect(), nearPlane, farPlane);
}

Vec3 Camera::worldToScreen(const Vec3& point) const {
  Vec4 clip = viewProjection() * Vec4(point, 1.0f);
  // Keeps the divide finite for a point level with the camera.
  float w = std::fabs(clip.w) < 1e-12f ? 1e-12f : clip.w;
  Vec2 ndc = Vec2(clip.x, clip.y) / w;
  // Maps -1..1 to 0..size: at 1280 wide, 0.5 lands on pixel 960.
  Vec2 pixels = (ndc * 0.5f + 0.5f) * viewportSize;
  return {pixels.x, pixels.y, glm::dot(point - position, forward())};
}

}  // namespace sw
