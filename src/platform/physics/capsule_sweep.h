#pragma once
#include <functional>

#include "platform/core/math.h"

namespace sw {

class CapsuleCollider;
class Collider;
class Scene;

// Where an object carrying an upright capsule ends up when it moves by `delta` without passing
// through the static world, however far one frame takes it: the capsule stops just short of the
// first wall in its way and slides along it with what is left of the move. `blocks` may pass
// colliders over (a place the object is meant to bump into). Returns the object's new position.
Vec3 sweptPosition(Scene& scene, const CapsuleCollider& capsule, const Vec3& delta,
                   const std::function<bool(const Collider&)>& blocks = {});

// Whether the capsule stands on something solid and static, within `below` under its bottom.
bool standsOnStatic(Scene& scene, const CapsuleCollider& capsule, float below);

}  // namespace sw
