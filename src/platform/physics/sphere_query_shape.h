#pragma once
#include <BulletCollision/CollisionShapes/btCollisionShape.h>

#include <vector>

namespace sw {

// A collider's shape as a sphere query tests it: taken from the collider's Bullet shape, so it has
// the same scaled sizes, but tested exactly, without the collision margin Bullet rounds hulls by.
class SphereQueryShape {
public:
  explicit SphereQueryShape(const btCollisionShape& shape);

  // Whether a sphere, its centre given in the shape's own frame, touches or overlaps the shape.
  bool touches(const btVector3& centre, btScalar radius) const;

private:
  enum class Kind { Box, Capsule, Hull };

  bool touchesHull(const btVector3& centre, btScalar radius) const;

  Kind kind_;
  btVector3 size_{0, 0, 0};         // a box's half extents; a capsule's radius and half straight length
  int upAxis_ = 1;                  // a capsule's axis
  std::vector<btVector3> corners_;  // a hull's points, scaled
  btVector3 boundCentre_{0, 0, 0};  // a sphere around the hull, for a quick miss
  btScalar boundRadius_ = 0;
};

}  // namespace sw
