#pragma once
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/core/math.h"
#include "platform/navigation/nav_bake_settings.h"

namespace sw {

class NavBakeCache;
using NavAgentId = std::uint32_t;
using NavObstacleId = std::uint32_t;
inline constexpr std::uint32_t kInvalidNavId = 0;

struct NavAgentParams {
  float radius = 0.5f;
  float height = 2.0f;
  float speed = 3.5f;
  float acceleration = 8.0f;      // also the braking rate when arriving
  float stoppingDistance = 0.0f;  // 0: walk onto the destination itself
  int priority = 0;               // larger number wins: an agent yields to higher and ignores lower ones
  bool operator==(const NavAgentParams&) const = default;
};

// The engine-side navigation world: a baked navmesh with run-time box obstacles, and walking agents.
//
// Division of labour: DetourCrowd plans (path requests, corridors, replanning when tiles change, corners to
// steer to) but never moves an agent: its agents have zero acceleration and no neighbours. This class does
// the steering each update: straight to the next corner with braking for arrival, priority-aware avoidance
// (see PriorityAvoidance), acceleration limit, a move along the navmesh surface, then overlap resolution
// where an agent is pushed only by agents of equal (half each) or higher (all of it) priority.
class NavWorld {
public:
  // Null (after logging what is wrong) when the bake fails. The cache, when given, spares a bake
  // made before (see NavBakeCache).
  static std::unique_ptr<NavWorld> bake(const NavBakeSettings& settings, const NavBakeInput& input,
                                        const NavBakeCache* cache = nullptr);
  ~NavWorld();
  NavWorld(const NavWorld&) = delete;
  NavWorld& operator=(const NavWorld&) = delete;

  // The obstacle carves the navmesh at the next update(); agents whose path crosses a rebuilt tile replan.
  NavObstacleId addBoxObstacle(const Vec3& centre, const Vec3& halfExtents, float yawDegrees);
  bool removeObstacle(NavObstacleId id);

  NavAgentId addAgent(const Vec3& position, const NavAgentParams& params);
  void removeAgent(NavAgentId id);
  NavAgentParams agentParams(NavAgentId id) const;
  void setAgentParams(NavAgentId id, const NavAgentParams& params);

  // A disabled agent leaves the crowd, keeps its position and drops its destination; re-enabled it starts
  // there, not stopped.
  void setEnabled(NavAgentId id, bool enabled);
  bool enabled(NavAgentId id) const;
  // A stopped agent stands still but keeps its destination.
  void setStopped(NavAgentId id, bool stopped);
  bool stopped(NavAgentId id) const;

  // The destination is searched for on the navmesh well above and below the given point. Unreachable
  // destinations lead the agent as close as the navmesh allows. False when no navmesh is near the point.
  bool setDestination(NavAgentId id, const Vec3& destination);
  Vec3 position(NavAgentId id) const;
  Vec3 velocity(NavAgentId id) const;
  // Teleports onto the navmesh near the point, keeping the destination.
  void warp(NavAgentId id, const Vec3& position);
  // Length of the path still to walk; 0 without a path.
  float remainingDistance(NavAgentId id) const;
  bool hasPath(NavAgentId id) const;
  bool hasArrived(NavAgentId id) const;

  // The first turn of the shortest walk over the navmesh from one point towards another (the end
  // itself when the way is straight), for steering something that is not an agent. Nothing when
  // either point is off the navmesh.
  std::optional<Vec3> nextCorner(const Vec3& from, const Vec3& to) const;

  void update(float dt);

private:
  struct State;
  explicit NavWorld(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace sw
