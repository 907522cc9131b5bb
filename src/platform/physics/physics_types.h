#pragma once

namespace sw {

// Registers RigidBody, BoxCollider, CapsuleCollider and MeshCollider by their type names.
void registerPhysicsTypes();

}  // namespace sw
