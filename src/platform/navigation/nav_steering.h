#pragma once
#include <DetourLocalBoundary.h>
#include <DetourObstacleAvoidance.h>

#include <memory>
#include <span>

#include "platform/core/math.h"

namespace sw {

// Another agent as seen by the one choosing its velocity.
struct SteeringNeighbour {
  Vec3 position{0.0f};
  Vec3 velocity{0.0f};
  Vec3 desiredVelocity{0.0f};
  float radius = 0.0f;
  int priority = 0;
};

// Speed that brings an agent to rest exactly `distanceLeft` ahead when braking at `deceleration`, never
// faster than `maxSpeed`, and never a step longer than the distance left.
float arrivalSpeed(float maxSpeed, float deceleration, float distanceLeft, float dt);

// Velocity-obstacle avoidance that respects avoidance priority (larger number wins):
//  - neighbours of LOWER priority are left out, so the agent neither dodges nor slows for them;
//  - neighbours of EQUAL priority are reciprocal: each side assumes the other takes half the dodge;
//  - neighbours of HIGHER priority are assumed to keep their velocity, so the agent takes the whole dodge.
// dtObstacleAvoidanceQuery scores a candidate v against a circle with the relative velocity 2v - vSelf -
// vCircle (the reciprocal form). Passing 2 vOther - vSelf as the circle velocity turns that into
// 2 (v - vOther): the full-responsibility form at the same scale.
class PriorityAvoidance {
public:
  PriorityAvoidance();

  Vec3 chooseVelocity(const Vec3& position, float radius, int priority, const Vec3& velocity, const Vec3& desired,
                      std::span<const SteeringNeighbour> neighbours, const dtLocalBoundary& walls);

private:
  struct QueryDeleter {
    void operator()(dtObstacleAvoidanceQuery* q) const { dtFreeObstacleAvoidanceQuery(q); }
  };
  std::unique_ptr<dtObstacleAvoidanceQuery, QueryDeleter> query_;
  dtObstacleAvoidanceParams params_{};
};

}  // namespace sw
