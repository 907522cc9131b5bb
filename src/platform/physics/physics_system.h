#pragma once
#include <unordered_map>
#include <vector>

#include "platform/core/scene_system.h"
#include "platform/physics/physics_world.h"

namespace sw {

class Collider;
class GameObject;
class RigidBody;

// The scene's physics world and how it stays in step with the objects' transforms. Every physics
// step (after the components' fixedUpdate):
// 1. Transforms win: a body whose object's world position or rotation differs from what physics
//    last wrote (or last took) is placed there; a dynamic body is teleported, a kinematic one moves
//    there during the step, pushing what it meets. Each collider follows its object: its body (the
//    RigidBody on its object or the nearest parent, else none), where it sits on that body (from the
//    local transforms in between, so a child collider rides its parent's body), its static pose,
//    its scale (the object's lossy scale), shape, trigger flag and layer. Only changes reach the world:
//    a body or collider whose transform version (and, for a collider, the world's bodies) is as it
//    was keeps its placement, and shape, centre and trigger flag are compared only once set. Colliders
//    that are disabled or on an inactive object are not visited at all.
// 2. The world steps once.
// 3. Physics wins: each dynamic body's pose is written to its object's world position and rotation,
//    and the transform's reading of it is remembered for step 1; a body on a root object that did not
//    move (a sleeping one) leaves its transform and its version alone. Kinematic bodies and static
//    colliders never write transforms.
// 4. Collision-begin and trigger-begin of the step go, once per new pair, to the components of both
//    colliders' objects (and of the objects of their bodies when those differ); objects and colliders
//    destroyed meanwhile are skipped.
// Colliders enter the world when first enabled and keep their creation order while disabled or on
// an inactive object (they are then switched off: never found, never touching); destroying one ends
// its pairs quietly.
class PhysicsSystem : public SceneSystem {
public:
  explicit PhysicsSystem(Scene& scene) : SceneSystem(scene) {}

  PhysicsWorld& world() { return world_; }
  void setGravity(const Vec3& gravity) { world_.setGravity(gravity); }
  Vec3 gravity() const { return world_.gravity(); }

  void onPhysicsStep(float dt) override;

  // Enabled colliders in the mask's layers touching the shape, in the order they entered the world.
  std::vector<Collider*> overlapSphere(const Vec3& centre, float radius, std::uint32_t layerMask = kAllLayers) const;
  std::vector<Collider*> overlapBox(const Vec3& centre, const Vec3& halfExtents, const Quat& rotation,
                                    std::uint32_t layerMask = kAllLayers) const;

private:
  friend class Collider;
  friend class RigidBody;

  void addBody(RigidBody& body);
  void removeBody(RigidBody& body);
  void addCollider(Collider& collider);
  void setColliderEnabled(Collider& collider, bool enabled);
  void removeCollider(Collider& collider);
  void addLive(Collider& collider);

  // The nearest RigidBody in the world on the object or its parents.
  RigidBody* bodyFor(const GameObject& object);
  void syncBody(RigidBody& body);
  void syncCollider(Collider& collider);
  void writeBack();
  void deliverBegins();
  std::vector<Collider*> owners(const std::vector<ColliderHandle>& handles) const;

  PhysicsWorld world_;
  std::uint64_t bodyChanges_ = 1;   // counts bodies entering and leaving the world
  std::vector<RigidBody*> bodies_;  // in the world, in the order they entered it
  // The objects holding them, kept while the bodies in the world stand.
  std::unordered_map<const GameObject*, RigidBody*> bodiesByObject_;
  std::uint64_t bodiesByObjectAt_ = 0;
  std::uint64_t collidersAdded_ = 0;
  std::vector<Collider*> live_;  // registered, active and enabled, in the order they entered
};

// The same queries by scene; empty when the scene has no physics yet.
std::vector<Collider*> overlapSphere(Scene& scene, const Vec3& centre, float radius,
                                     std::uint32_t layerMask = kAllLayers);
std::vector<Collider*> overlapBox(Scene& scene, const Vec3& centre, const Vec3& halfExtents, const Quat& rotation,
                                  std::uint32_t layerMask = kAllLayers);

}  // namespace sw
