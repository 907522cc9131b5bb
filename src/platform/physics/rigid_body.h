#pragma once
#include "platform/core/component.h"
#include "platform/physics/physics_world.h"

namespace sw {

class PhysicsSystem;

// A body in the scene's physics world while the component is active and enabled. Colliders on its
// object and on children without a nearer RigidBody ride it. The fields are its starting values;
// change them at run time through the methods, which also reach the body.
class RigidBody : public Component {
public:
  float Mass = 1;
  float Drag = 0;
  float AngularDrag = 0.05f;
  bool IsKinematic = false;
  bool UseGravity = true;
  bool FreezePositionX = false, FreezePositionY = false, FreezePositionZ = false;
  bool FreezeRotationX = false, FreezeRotationY = false, FreezeRotationZ = false;

  static void reflect(Reflect<RigidBody>& r);

  // Zero while not in a world.
  Vec3 velocity() const;
  void setVelocity(const Vec3& velocity);
  // Angular velocity in radians per second.
  Vec3 spin() const;
  void setSpin(const Vec3& radiansPerSecond);
  bool isKinematic() const { return IsKinematic; }
  void setKinematic(bool kinematic);
  void setUseGravity(bool useGravity);
  float mass() const { return Mass; }
  void setMass(float mass);
  float drag() const { return Drag; }
  void setDrag(float drag);
  float angularDrag() const { return AngularDrag; }
  // Locks or frees all three rotation axes ("fixed rotation").
  void setFreezeRotation(bool freeze);
  // Locks or frees each world axis on its own; the Freeze fields follow.
  void setAxisLocks(const AxisLocks& locks);
  AxisLocks axisLocks() const;
  // Pushes are lost while not in a world; kinematic bodies ignore them.
  void addForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  void addExplosionForce(float strength, const Vec3& centre, float radius, float upwardsModifier = 0,
                         ForceMode mode = ForceMode::Force);
  // Null while not in a world.
  BodyHandle handle() const { return handle_; }

protected:
  void onEnable() override;
  void onDisable() override;

private:
  friend class PhysicsSystem;
  BodyDesc desc() const;
  PhysicsWorld* world() const;

  PhysicsSystem* system_ = nullptr;  // set while in a world; the scene's systems outlive its components
  BodyHandle handle_;
  Pose known_;                      // the object's world pose as physics last wrote or took it
  std::uint64_t knownVersion_ = 0;  // the transform's version when known_ was read
};

}  // namespace sw
