/*
 * Exposes the capsule's fields for reflection; Radius and Height are registered with negativeSize,
 * Center without it.
 */
#include "platform/physics/capsule_collider.h"

#include "platform/core/reflect.h"

namespace sw {

void CapsuleCollider::reflect(Reflect<CapsuleCollider>& r) {
  r.field("Radius", &CapsuleCollider::Radius, negativeSize)
      .field("Height", &CapsuleCollider::Height, negativeSize)
      .field("Center", &CapsuleCollider::Center);
  reflectTrigger(r);
}

}  // namespace sw
