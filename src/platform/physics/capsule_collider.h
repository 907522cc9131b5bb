/*
 * Describes an upright capsule to the physics world straight from its fields; the setters also
 * mark the collider changed, because a step compares shape and centre only for colliders marked
 * so.
 */
#pragma once
#include "platform/physics/collider.h"

namespace sw {

// Along the object's Y axis; Height includes both caps.
class CapsuleCollider : public Collider {
public:
  float Radius = 0.5f;
  float Height = 2.0f;
  Vec3 Center{0};

  static void reflect(Reflect<CapsuleCollider>& r);
  void setRadius(float radius) {
    Radius = radius;
    markChanged();
  }
  void setHeight(float height) {
    Height = height;
    markChanged();
  }
  void setCenter(const Vec3& center) {
    Center = center;
    markChanged();
  }
  std::optional<ColliderShape> shape() const override { return CapsuleShape{Radius, Height}; }
  Vec3 centre() const override { return Center; }
};

}  // namespace sw
