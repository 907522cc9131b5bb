#include "platform/physics/capsule_collider.h"

#include "platform/core/reflect.h"

namespace sw {

void CapsuleCollider::reflect(Reflect<CapsuleCollider>& r) {
  r.field("Radius", &CapsuleCollider::Radius)
      .field("Height", &CapsuleCollider::Height)
      .field("Center", &CapsuleCollider::Center);
  reflectTrigger(r);
}

}  // namespace sw
