/*
 * Adds the rigid body and the three collider components to the one shared type registry, each
 * under a string that matches its class name.
 */
#include "platform/physics/physics_types.h"

#include "platform/core/reflect.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/rigid_body.h"

namespace sw {

void registerPhysicsTypes() {
  TypeRegistry& types = TypeRegistry::instance();
  types.add<RigidBody>("RigidBody");
  types.add<BoxCollider>("BoxCollider");
  types.add<CapsuleCollider>("CapsuleCollider");
  types.add<MeshCollider>("MeshCollider");
}

}  // namespace sw
