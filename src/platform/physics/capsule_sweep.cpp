#include "platform/physics/capsule_sweep.h"

#include <algorithm>

#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/physics_system.h"

namespace sw {

namespace {
// Kept between the capsule and a wall, so the next sweep starts clear of it.
constexpr float kSkin = 0.01f;
// The swept capsule's bottom is raised off the ground it stands on.
constexpr float kGroundClearance = 0.05f;
// A wall, a corner and one more face are enough to use up any move.
constexpr int kSlides = 3;
constexpr float kNegligible = 1e-5f;
// The capsule as swept: world centre, radius and height, raised off the ground it stands on.
struct SweptCapsule {
  Vec3 centre;
  float radius;
  float height;
};

SweptCapsule sweptCapsule(const CapsuleCollider& capsule) {
  const Transform& transform = capsule.transform();
  const Vec3 scale = glm::abs(transform.lossyScale());
  const float radius = capsule.Radius * std::max(scale.x, scale.z);
  const float height = std::max(capsule.Height * scale.y - kGroundClearance, 2.0f * radius);
  return {transform.transformPoint(capsule.Center) + Vec3(0, kGroundClearance * 0.5f, 0), radius, height};
}
}  // namespace

Vec3 sweptPosition(Scene& scene, const CapsuleCollider& capsule, const Vec3& delta,
                   const std::function<bool(const Collider&)>& blocks) {
  const Transform& transform = capsule.transform();
  const Vec3 start = transform.position();
  PhysicsSystem* physics = scene.findSystem<PhysicsSystem>();
  if (!physics) return start + delta;

  const SweptCapsule swept = sweptCapsule(capsule);
  Vec3 centre = swept.centre;
  const Vec3 offset = start - centre;

  std::function<bool(ColliderHandle)> accept;
  if (blocks) {
    accept = [&](ColliderHandle handle) {
      const auto* collider = static_cast<const Collider*>(physics->world().owner(handle));
      return collider && blocks(*collider);
    };
  }
  Vec3 remaining = delta;
  for (int i = 0; i < kSlides && glm::length(remaining) > kNegligible; ++i) {
    const std::optional<SweepHit> hit =
        physics->world().sweepCapsule(centre, centre + remaining, swept.radius, swept.height, kAllLayers, accept);
    if (!hit) {
      centre += remaining;
      break;
    }
    const float length = glm::length(remaining);
    const Vec3 direction = remaining / length;
    const float travel = std::max(hit->fraction * length - kSkin, 0.0f);
    centre += direction * travel;
    remaining -= direction * travel;
    remaining -= hit->normal * glm::dot(remaining, hit->normal);
  }
  return centre + offset;
}

bool standsOnStatic(Scene& scene, const CapsuleCollider& capsule, float below) {
  PhysicsSystem* physics = scene.findSystem<PhysicsSystem>();
  if (!physics) return false;
  const SweptCapsule swept = sweptCapsule(capsule);
  const Vec3 down(0, -(kGroundClearance + below), 0);
  return physics->world().sweepCapsule(swept.centre, swept.centre + down, swept.radius, swept.height).has_value();
}

}  // namespace sw
