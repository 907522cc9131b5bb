#pragma once
#include <gtest/gtest.h>

#include "platform/physics/physics_world.h"

namespace sw::test {

constexpr float kStep = 1.0f / 50.0f;

// A world with a large static ground whose top face is at y = 0.
class PhysicsFixture : public ::testing::Test {
protected:
  PhysicsFixture() {
    ground = world.createCollider({.shape = BoxShape{{50.0f, 0.5f, 50.0f}}, .pose = {{0.0f, -0.5f, 0.0f}}});
  }

  void run(int steps) {
    for (int i = 0; i < steps; ++i) world.step(kStep);
  }

  BodyHandle dynamicBox(const Vec3& position, const Vec3& halfExtents = Vec3(0.5f), BodyDesc desc = {}) {
    desc.pose.position = position;
    const BodyHandle body = world.createBody(desc);
    world.createCollider({.shape = BoxShape{halfExtents}, .body = body});
    return body;
  }

  PhysicsWorld world;
  ColliderHandle ground;
};

}  // namespace sw::test
