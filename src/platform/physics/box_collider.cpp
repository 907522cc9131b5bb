/*
 * Exposes the box's fields for reflection; Size is registered with negativeSize, Center without
 * it.
 */
#include "platform/physics/box_collider.h"

#include "platform/core/reflect.h"

namespace sw {

void BoxCollider::reflect(Reflect<BoxCollider>& r) {
  r.field("Size", &BoxCollider::Size, negativeSize).field("Center", &BoxCollider::Center);
  reflectTrigger(r);
}

}  // namespace sw
