/*
 * Describes a box to the physics world as half of Size around Center; the setters mark it changed,
 * so the next step compares and sends it.
 */
#pragma once
#include "platform/physics/collider.h"

namespace sw {

class BoxCollider : public Collider {
public:
  Vec3 Size{1};
  Vec3 Center{0};

  static void reflect(Reflect<BoxCollider>& r);
  void setSize(const Vec3& size) {
    Size = size;
    markChanged();
  }
  void setCenter(const Vec3& center) {
    Center = center;
    markChanged();
  }
  std::optional<ColliderShape> shape() const override { return BoxShape{Size * 0.5f}; }
  Vec3 centre() const override { return Center; }
};

}  // namespace sw
