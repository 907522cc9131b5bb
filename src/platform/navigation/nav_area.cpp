#include "platform/navigation/nav_area.h"

#include "platform/core/object.h"
#include "platform/core/reflect.h"
#include "platform/core/scene.h"
#include "platform/navigation/nav_world_box.h"
#include "platform/navigation/navigation_system.h"

namespace sw {

void NavArea::reflect(Reflect<NavArea>& r) {
  r.field("Kind", &NavArea::Kind).field("Size", &NavArea::Size).field("Center", &NavArea::Center);
}

void NavArea::onCreate() {
  // The system must exist when the scene file's load is announced, or nothing bakes.
  scene().system<NavigationSystem>();
}

void NavArea::addTo(NavBakeInput& input) const {
  if (Kind == NavAreaKind::Obstacle) {
    input.obstacles.push_back(worldNavBox(transform(), Size, Center));
    return;
  }
  const Vec3 half = Size * 0.5f;
  const int first = static_cast<int>(input.vertices.size());
  // Counter-clockwise seen from above, as the bake expects.
  for (const Vec2& corner : {Vec2(-1, -1), Vec2(-1, 1), Vec2(1, 1), Vec2(1, -1)})
    input.vertices.push_back(transform().transformPoint(Center + Vec3(corner.x * half.x, half.y, corner.y * half.z)));
  // A mirroring scale turns the face over: wind it the other way to keep it facing up.
  const bool mirrored = glm::determinant(Mat4(transform().localToWorld())) < 0.0f;
  const int order[2][6] = {{0, 1, 2, 0, 2, 3}, {0, 2, 1, 0, 3, 2}};
  for (int i : order[mirrored ? 1 : 0]) input.indices.push_back(first + i);
}

}  // namespace sw
