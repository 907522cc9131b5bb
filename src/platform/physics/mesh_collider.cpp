/*
 * Supplies a convex hull shape from points_, or no shape while they are empty. Enabling fills
 * empty points from the first live source on the object, and does so before Collider::onEnable(),
 * which may ask for shape() straight away.
 */
#include "platform/physics/mesh_collider.h"

#include "platform/core/object.h"
#include "platform/core/reflect.h"

namespace sw {

void MeshCollider::reflect(Reflect<MeshCollider>& r) { reflectTrigger(r); }

std::optional<ColliderShape> MeshCollider::shape() const {
  if (points_.empty()) return std::nullopt;
  return ConvexMeshShape{points_};
}

bool MeshCollider::shapeIs(const ColliderShape& placed) const {
  const auto* mesh = std::get_if<ConvexMeshShape>(&placed);
  return mesh && !points_.empty() && mesh->points == points_;
}

void MeshCollider::onEnable() {
  if (points_.empty())
    for (const auto& c : gameObject().components())
      if (const auto* source = dynamic_cast<const ConvexPointsSource*>(c.get()); source && !c->destroyed()) {
        points_ = source->convexPoints();
        break;
      }
  Collider::onEnable();
}

}  // namespace sw
