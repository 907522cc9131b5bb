#pragma once
#include "platform/core/math.h"

namespace sw {

// The camera looks along its local +Z with +X to the right and +Y up (left-handed world axes),
// so level data laid out that way appears unmirrored on screen.
struct Camera {
  Vec3 position{0.0f};
  Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  float verticalFovDegrees = 60.0f;
  float nearPlane = 0.3f;
  float farPlane = 1000.0f;
  Vec2 viewportSize{1280.0f, 720.0f};  // drawable pixels

  Vec3 forward() const;
  Vec3 right() const;
  Vec3 up() const;
  float aspect() const;

  Mat4 view() const;
  Mat4 projection() const;
  Mat4 viewProjection() const { return projection() * view(); }

  // x, y in pixels from the bottom-left corner; z = distance in front of the camera, negative
  // behind it (x and y are then mirrored through the centre, as with any perspective divide).
  Vec3 worldToScreen(const Vec3& point) const;
};

}  // namespace sw
