#pragma once
#include "platform/core/transform.h"
#include "platform/navigation/nav_bake_settings.h"

namespace sw {

// A box given in an object's local space (size and centre, as box colliders give it) placed in the world:
// centre through the object's transform, size scaled by its scale, yaw from its world rotation. The navmesh
// knows only upright boxes, so pitch and roll are dropped.
NavBox worldNavBox(const Transform& transform, const Vec3& size, const Vec3& center);

}  // namespace sw
