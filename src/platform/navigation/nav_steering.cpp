/*
 * Turns a wish to move into a speed and a velocity that suit the distance left and the agents
 * nearby. arrivalSpeed limits the speed for braking, while PriorityAvoidance loads neighbours and
 * walls into a Detour query and samples a velocity from it. The query is kept between calls and
 * reset at the start of each choice, so one instance cannot serve two choices at once.
 */
#include "platform/navigation/nav_steering.h"

#include <DetourCommon.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace sw {

namespace {
constexpr int kMaxCircles = 16;
constexpr int kMaxSegments = 16;
}  // namespace

float arrivalSpeed(float maxSpeed, float deceleration, float distanceLeft, float dt) {
  if (distanceLeft <= 0.0f) return 0.0f;
  // Braking from v covers v * v / (2 * deceleration), solved here for v: at 8 with 0.25 left the
  // limit is sqrt(4) = 2.
  float speed = std::min(maxSpeed, std::sqrt(2.0f * deceleration * distanceLeft));
  if (dt > 0.0f) speed = std::min(speed, distanceLeft / dt);
  return speed;
}

PriorityAvoidance::PriorityAvoidance() : query_(dtAllocObstacleAvoidanceQuery()) {
  if (!query_ || !query_->init(kMaxCircles, kMaxSegments))
    throw std::runtime_error("navigation: could not allocate the obstacle avoidance query");
  // DetourCrowd's recommended high-quality adaptive sampling.
  params_.velBias = 0.5f;
  params_.weightDesVel = 2.0f;
  params_.weightCurVel = 0.75f;
  params_.weightSide = 0.75f;
  params_.weightToi = 2.5f;
  params_.horizTime = 2.5f;
  params_.gridSize = 33;
  params_.adaptiveDivs = 7;
  params_.adaptiveRings = 3;
  params_.adaptiveDepth = 3;
}

Vec3 PriorityAvoidance::chooseVelocity(const Vec3& position, float radius, int priority, const Vec3& velocity,
                                       const Vec3& desired, std::span<const SteeringNeighbour> neighbours,
                                       const dtLocalBoundary& walls) {
  query_->reset();
  for (const SteeringNeighbour& other : neighbours) {
    if (other.priority < priority) continue;
    // The first 16 that pass the priority test are kept, so the order of the list decides who is
    // left out.
    if (query_->getObstacleCircleCount() >= kMaxCircles) break;
    const Vec3 assumedVelocity = other.priority > priority ? 2.0f * other.velocity - velocity : other.velocity;
    query_->addCircle(&other.position.x, other.radius, &assumedVelocity.x, &other.desiredVelocity.x);
  }
  const float speed = glm::length(desired);
  // Without a circle the desired velocity comes back unchanged and the walls are not looked at.
  if (query_->getObstacleCircleCount() == 0 || speed <= 0.0f) return desired;
  for (int i = 0; i < walls.getSegmentCount() && query_->getObstacleSegmentCount() < kMaxSegments; ++i) {
    const float* segment = walls.getSegment(i);
    // Walls behind the agent cannot be hit.
    if (dtTriArea2D(&position.x, segment, segment + 3) < 0.0f) continue;
    query_->addSegment(segment, segment + 3);
  }
  Vec3 chosen(0.0f);
  query_->sampleVelocityAdaptive(&position.x, radius, speed, &velocity.x, &desired.x, &chosen.x, &params_);
  return chosen;
}

}  // namespace sw
