#pragma once
#include <vector>

#include "platform/core/convex_points_source.h"
#include "platform/physics/collider.h"

namespace sw {

// A convex hull around points in the object's local space. Without points set by code it takes them,
// when it enters the world, from a ConvexPointsSource component on its object; with none it does not collide.
class MeshCollider : public Collider {
public:
  static void reflect(Reflect<MeshCollider>& r);

  void setPoints(std::vector<Vec3> points) {
    points_ = std::move(points);
    markChanged();
  }
  const std::vector<Vec3>& points() const { return points_; }
  std::optional<ColliderShape> shape() const override;

protected:
  bool shapeIs(const ColliderShape& placed) const override;
  void onEnable() override;

private:
  std::vector<Vec3> points_;
};

}  // namespace sw
