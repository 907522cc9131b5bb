#include "platform/render/camera.h"

#include <gtest/gtest.h>

#include "approx.h"

namespace sw {
namespace {

Camera cameraAt(const Vec3& position, const Vec3& eulerDegrees) {
  Camera camera;
  camera.position = position;
  camera.rotation = quatFromEuler(eulerDegrees);
  camera.viewportSize = {1280, 720};
  return camera;
}

TEST(Camera, PointStraightAheadLandsInTheCentre) {
  for (const Vec3& euler : {Vec3(0, 0, 0), Vec3(0, 90, 0), Vec3(30, 200, 0)}) {
    Camera camera = cameraAt({1, 2, 3}, euler);
    Vec3 screen = camera.worldToScreen(camera.position + camera.forward() * 10.0f);
    EXPECT_NEAR(screen.x, 640.0f, 1e-2f) << euler.y;
    EXPECT_NEAR(screen.y, 360.0f, 1e-2f) << euler.y;
    EXPECT_NEAR(screen.z, 10.0f, 1e-4f) << euler.y;
  }
}

TEST(Camera, PointBehindHasNegativeDepth) {
  Camera camera = cameraAt({0, 0, 0}, {0, 0, 0});
  EXPECT_NEAR(camera.worldToScreen({0, 0, -5}).z, -5.0f, 1e-4f);
}

// Looking along +Z, +X is to the right and +Y up, unmirrored.
TEST(Camera, RightAndUpMatchScreenAxes) {
  Camera camera = cameraAt({0, 0, 0}, {0, 0, 0});
  Vec3 right = camera.worldToScreen({3, 0, 10});
  Vec3 above = camera.worldToScreen({0, 3, 10});
  EXPECT_GT(right.x, 640.0f);
  EXPECT_NEAR(right.y, 360.0f, 1e-2f);
  EXPECT_GT(above.y, 360.0f);
  EXPECT_NEAR(above.x, 640.0f, 1e-2f);

  // Turned 90 degrees to the right it looks along +X, and -Z is on its right.
  Camera turned = cameraAt({0, 0, 0}, {0, 90, 0});
  EXPECT_THAT(glm::round(turned.forward() * 1e4f) / 1e4f, ApproxEq(Vec3(1, 0, 0)));
  EXPECT_GT(turned.worldToScreen({10, 0, -3}).x, 640.0f);
}

TEST(Camera, FieldOfViewEdgeMapsToTheViewportEdge) {
  Camera camera = cameraAt({0, 0, 0}, {0, 0, 0});
  camera.verticalFovDegrees = 90.0f;  // at depth 10 the top edge is 10 up
  EXPECT_NEAR(camera.worldToScreen({0, 10, 10}).y, 720.0f, 1e-2f);
  EXPECT_NEAR(camera.worldToScreen({0, -10, 10}).y, 0.0f, 1e-2f);
}

}  // namespace
}  // namespace sw
