#pragma once
#include <vector>

#include "platform/physics/collider.h"

namespace sw {

// Implemented by a component that holds a mesh (the renderer's), so a MeshCollider on the same object
// can take its points without physics depending on rendering.
class ConvexPointsSource {
public:
  virtual ~ConvexPointsSource() = default;
  virtual std::vector<Vec3> convexPoints() const = 0;
};

// A convex hull around points in the object's local space. Without points set by code it takes them,
// when it enters the world, from a ConvexPointsSource component on its object; with none it does not collide.
class MeshCollider : public Collider {
public:
  static void reflect(Reflect<MeshCollider>& r) { reflectTrigger(r); }

  void setPoints(std::vector<Vec3> points) { points_ = std::move(points); }
  const std::vector<Vec3>& points() const { return points_; }
  std::optional<ColliderShape> shape() const override;

protected:
  bool shapeIs(const ColliderShape& placed) const override;
  void onEnable() override;

private:
  std::vector<Vec3> points_;
};

}  // namespace sw
