/*
 * Passes a component's settings and pushes on to its body in the physics world, and builds the
 * starting description of that body from the component's fields. Enabling hands the component to
 * the scene's PhysicsSystem and disabling takes it out again. In between, the setters update both
 * the field and the live body; outside a world they update just the field, which desc() reads
 * later.
 */
#include "platform/physics/rigid_body.h"

#include <cmath>

#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/core/scene.h"
#include "platform/physics/physics_system.h"

namespace sw {

void RigidBody::reflect(Reflect<RigidBody>& r) {
  r.field("Mass", &RigidBody::Mass)
      .field("Drag", &RigidBody::Drag)
      .field("AngularDrag", &RigidBody::AngularDrag)
      .field("IsKinematic", &RigidBody::IsKinematic)
      .field("UseGravity", &RigidBody::UseGravity)
      .field("FreezePositionX", &RigidBody::FreezePositionX)
      .field("FreezePositionY", &RigidBody::FreezePositionY)
      .field("FreezePositionZ", &RigidBody::FreezePositionZ)
      .field("FreezeRotationX", &RigidBody::FreezeRotationX)
      .field("FreezeRotationY", &RigidBody::FreezeRotationY)
      .field("FreezeRotationZ", &RigidBody::FreezeRotationZ);
}

PhysicsWorld* RigidBody::world() const { return system_ ? &system_->world() : nullptr; }

Vec3 RigidBody::velocity() const { return world() ? world()->velocity(handle_) : Vec3(0); }

// Velocity has no field behind it, so a value set while not in a world is dropped, not kept for
// the next enable. Spin works the same way.
void RigidBody::setVelocity(const Vec3& velocity) {
  if (world()) world()->setVelocity(handle_, velocity);
}

Vec3 RigidBody::spin() const { return world() ? world()->spin(handle_) : Vec3(0); }

void RigidBody::setSpin(const Vec3& radiansPerSecond) {
  if (world()) world()->setSpin(handle_, radiansPerSecond);
}

void RigidBody::setKinematic(bool kinematic) {
  IsKinematic = kinematic;
  if (world()) world()->setKinematic(handle_, kinematic);
}

void RigidBody::setUseGravity(bool useGravity) {
  UseGravity = useGravity;
  if (world()) world()->setUseGravity(handle_, useGravity);
}

void RigidBody::setMass(float mass) {
  // A throw here leaves Mass as it was. Without a world nothing checks the value, and desc()
  // judges it later.
  if (world()) world()->setMass(handle_, mass);  // refuses bad values before the field takes them
  Mass = mass;
}

void RigidBody::setDrag(float drag) {
  // The world takes both drags in one call, so the current angular drag is passed along unchanged.
  if (world()) world()->setDrag(handle_, drag, AngularDrag);
  Drag = drag;
}

void RigidBody::setFreezeRotation(bool freeze) {
  FreezeRotationX = FreezeRotationY = FreezeRotationZ = freeze;
  // The fields must be written first: axisLocks() reads them back, which also carries the position
  // locks over unchanged.
  if (world()) world()->setLocks(handle_, axisLocks());
}

void RigidBody::setAxisLocks(const AxisLocks& locks) {
  FreezePositionX = locks.positionX;
  FreezePositionY = locks.positionY;
  FreezePositionZ = locks.positionZ;
  FreezeRotationX = locks.rotationX;
  FreezeRotationY = locks.rotationY;
  FreezeRotationZ = locks.rotationZ;
  if (world()) world()->setLocks(handle_, locks);
}

void RigidBody::addForce(const Vec3& force, ForceMode mode) {
  if (world()) world()->addForce(handle_, force, mode);
}

void RigidBody::addExplosionForce(float strength, const Vec3& centre, float radius, float upwardsModifier,
                                  ForceMode mode) {
  if (world()) world()->addExplosionForce(handle_, strength, centre, radius, upwardsModifier, mode);
}

AxisLocks RigidBody::axisLocks() const {
  // The order must match the members of AxisLocks, positions before rotations; all are bools, so a
  // swap would still compile.
  return {FreezePositionX, FreezePositionY, FreezePositionZ, FreezeRotationX, FreezeRotationY, FreezeRotationZ};
}

// Bad data values are reported with the object's path and replaced by the defaults, so one wrong
// file entry does not stop the scene.
BodyDesc RigidBody::desc() const {
  BodyDesc d;
  const auto complain = [&](const char* field, float value, const char* rule) {
    log::error("RigidBody on " + gameObject().path() + ": " + field + " " + rule + ", got " + std::to_string(value) +
               "; using the default");
  };
  // NaN fails the comparison and infinity fails isfinite. A Mass of 0 is logged and d.mass stays
  // at BodyDesc's 1.
  if (Mass > 0 && std::isfinite(Mass))
    d.mass = Mass;
  else
    complain("Mass", Mass, "must be positive");
  // Zero is allowed here, unlike for mass: the slowing factor 1 / (1 + 0 * dt) is 1.
  if (Drag >= 0 && std::isfinite(Drag))
    d.linearDrag = Drag;
  else
    complain("Drag", Drag, "must not be negative");
  if (AngularDrag >= 0 && std::isfinite(AngularDrag))
    d.angularDrag = AngularDrag;
  else
    complain("AngularDrag", AngularDrag, "must not be negative");
  d.kinematic = IsKinematic;
  d.useGravity = UseGravity;
  d.locks = axisLocks();
  d.pose = {transform().position(), transform().rotation()};
  return d;
}

void RigidBody::onEnable() { scene().system<PhysicsSystem>().addBody(*this); }

void RigidBody::onDisable() {
  // system_ is null while not in a world, and then there is no body to remove.
  if (system_) system_->removeBody(*this);
}

}  // namespace sw
