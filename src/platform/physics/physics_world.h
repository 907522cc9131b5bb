#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/math.h"
#include "platform/physics/collider_shape.h"
#include "platform/physics/handle.h"

class btDynamicsWorld;

namespace sw {

constexpr std::uint32_t kAllLayers = 0xffffffffu;
constexpr int kLayerCount = 32;

struct Pose {
  Vec3 position{0.0f};
  Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  bool operator==(const Pose&) const = default;
};

// Locks on world axes, applied through Bullet's linear and angular factors.
struct AxisLocks {
  bool positionX = false, positionY = false, positionZ = false;
  bool rotationX = false, rotationY = false, rotationZ = false;

  static AxisLocks fixedRotation() { return {false, false, false, true, true, true}; }
  bool operator==(const AxisLocks&) const = default;
};

enum class ForceMode { Force, Impulse };

struct BodyDesc {
  Pose pose;
  float mass = 1.0f;
  bool kinematic = false;
  // Drag slows a body each step: velocity *= 1 / (1 + drag * dt), so 0 means no slowing.
  float linearDrag = 0.0f;
  float angularDrag = 0.05f;
  AxisLocks locks;
  bool useGravity = true;
};

struct ColliderDesc {
  ColliderShape shape = BoxShape{};
  Vec3 centre{0.0f};  // offset in the owner's local space, scaled with the collider
  Vec3 scale{1.0f};
  // Where the collider's owner sits on its body (or on its static pose), unscaled: lets colliders
  // of child objects ride one body.
  Pose attachment;
  bool trigger = false;
  bool enabled = true;
  int layer = 0;  // 0..31
  void* owner = nullptr;
  BodyHandle body;  // none: a static collider placed at `pose`
  Pose pose;        // ignored when the collider belongs to a body
};

// Collider `a` was created before `b`. The point and normal come from the deepest contact; the
// normal points from b towards a.
struct CollisionBegin {
  ColliderHandle a, b;
  Vec3 point{0.0f};
  Vec3 normal{0.0f};
};

// Where a swept shape first meets a collider: the fraction of the way travelled, and the hit
// surface's normal, pointing back at the shape.
struct SweepHit {
  ColliderHandle collider;
  float fraction = 1.0f;
  Vec3 normal{0.0f};
};

// When both colliders are triggers, `trigger` is the one created first.
struct TriggerBegin {
  ColliderHandle trigger, other;
};

// The engine-side physics world on Bullet. Its rules:
// - Solid colliders collide (and report collision-begin) only when at least one side has a
//   dynamic body: static-static, static-kinematic and kinematic-kinematic pairs pass through.
// - Triggers never push; trigger-begin fires when a trigger touches anything, provided at least one
//   side has a body (dynamic or kinematic). Colliders of the same body never pair.
// - A body's centre of mass is its position; collider centres do not move it.
// - Destroying a body leaves its colliders behind as static colliders at the body's last pose.
// Stale handles and bad values throw std::invalid_argument naming the call.
class PhysicsWorld {
public:
  explicit PhysicsWorld(const Vec3& gravity = {0.0f, -9.81f, 0.0f});
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  void setGravity(const Vec3& gravity);
  Vec3 gravity() const;

  // One fixed step (dt > 0); the caller runs the fixed-step loop. Replaces the begin lists.
  void step(float dt);
  const std::vector<CollisionBegin>& collisionBegins() const;
  const std::vector<TriggerBegin>& triggerBegins() const;

  BodyHandle createBody(const BodyDesc& desc);
  void destroyBody(BodyHandle body);
  bool contains(BodyHandle body) const;

  // Teleports; a kinematic body instead moves there during the next step, pushing what it meets.
  void setPose(BodyHandle body, const Pose& pose);
  Pose pose(BodyHandle body) const;
  void setKinematic(BodyHandle body, bool kinematic);
  bool isKinematic(BodyHandle body) const;
  void setMass(BodyHandle body, float mass);
  float mass(BodyHandle body) const;
  void setDrag(BodyHandle body, float linearDrag, float angularDrag);
  float linearDrag(BodyHandle body) const;
  float angularDrag(BodyHandle body) const;
  void setLocks(BodyHandle body, const AxisLocks& locks);
  AxisLocks locks(BodyHandle body) const;
  void setUseGravity(BodyHandle body, bool useGravity);
  bool usesGravity(BodyHandle body) const;
  // Locked axes are zeroed; kinematic bodies report the velocity of their last move.
  void setVelocity(BodyHandle body, const Vec3& velocity);
  Vec3 velocity(BodyHandle body) const;
  void setSpin(BodyHandle body, const Vec3& radiansPerSecond);
  Vec3 spin(BodyHandle body) const;
  // Pushes wake a sleeping body; kinematic bodies ignore them. Force mode acts over the next step.
  void addForce(BodyHandle body, const Vec3& force, ForceMode mode = ForceMode::Force);
  void addTorque(BodyHandle body, const Vec3& torque, ForceMode mode = ForceMode::Force);
  // The explosion's centre is lowered by upwardsModifier along Y, the push points from there to
  // the body's centre of mass and falls linearly to 0 at radius; radius 0 means full strength at any
  // distance. A body exactly at the centre is pushed straight up.
  void addExplosionForce(BodyHandle body, float strength, const Vec3& centre, float radius,
                         float upwardsModifier = 0.0f, ForceMode mode = ForceMode::Force);
  bool isSleeping(BodyHandle body) const;

  ColliderHandle createCollider(const ColliderDesc& desc);
  void destroyCollider(ColliderHandle collider);
  bool contains(ColliderHandle collider) const;

  // Attaches to a body (its pose then follows the body) or, with an empty handle, makes the
  // collider static where it is.
  void setBody(ColliderHandle collider, BodyHandle body);
  BodyHandle body(ColliderHandle collider) const;
  // Only static colliders can be placed; a body's collider reads back its body's pose.
  void setPose(ColliderHandle collider, const Pose& pose);
  Pose pose(ColliderHandle collider) const;
  void setShape(ColliderHandle collider, const ColliderShape& shape, const Vec3& centre);
  void setAttachment(ColliderHandle collider, const Pose& attachment);
  Pose attachment(ColliderHandle collider) const;
  void setScale(ColliderHandle collider, const Vec3& scale);
  Vec3 scale(ColliderHandle collider) const;
  void setEnabled(ColliderHandle collider, bool enabled);
  bool isEnabled(ColliderHandle collider) const;
  void setTrigger(ColliderHandle collider, bool trigger);
  bool isTrigger(ColliderHandle collider) const;
  void setLayer(ColliderHandle collider, int layer);
  int layer(ColliderHandle collider) const;
  void setOwner(ColliderHandle collider, void* owner);
  void* owner(ColliderHandle collider) const;
  // Grows with every collider created and is never reused; queries sort by it.
  std::uint64_t creationOrder(ColliderHandle collider) const;

  // Shape tests against enabled colliders whose layer bit is in layerMask, triggers included.
  // Results come in creation order, each collider once. A sphere meets every shape exactly (hulls
  // without Bullet's collision margin): touching counts, a near miss does not. A box query goes
  // through Bullet's contact test, which may also count shapes a little beyond reach as touching.
  std::vector<ColliderHandle> overlapSphere(const Vec3& centre, float radius,
                                            std::uint32_t layerMask = kAllLayers) const;
  // The first static solid collider (no body, not a trigger) in layerMask that an upright capsule
  // meets on the straight way from `from` to `to` (capsule centres; height tip to tip). Only
  // surfaces facing against the motion block, so a capsule resting on the ground or touching a
  // wall it moves away from is free. `blocks` may pass colliders over.
  std::optional<SweepHit> sweepCapsule(const Vec3& from, const Vec3& to, float radius, float height,
                                       std::uint32_t layerMask = kAllLayers,
                                       const std::function<bool(ColliderHandle)>& blocks = {}) const;
  std::vector<ColliderHandle> overlapBox(const Vec3& centre, const Vec3& halfExtents, const Quat& rotation,
                                         std::uint32_t layerMask = kAllLayers) const;

  // The Bullet world underneath, for measuring this wrapper against Bullet alone on the same
  // world; changing it directly bypasses the records kept here.
  btDynamicsWorld& bulletWorld();

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace sw
