/*
 * Registers a collider with the scene's physics system on its first enable; later enables and
 * disables only switch it, and destruction removes it.
 */
#include "platform/physics/collider.h"

#include "platform/core/scene.h"
#include "platform/physics/physics_system.h"

namespace sw {

void Collider::onEnable() {
  if (system_)
    system_->setColliderEnabled(*this, true);
  else
    scene().system<PhysicsSystem>().addCollider(*this);
}

void Collider::onDisable() {
  if (system_) system_->setColliderEnabled(*this, false);
}

void Collider::onDestroy() {
  if (system_) system_->removeCollider(*this);
}

}  // namespace sw
