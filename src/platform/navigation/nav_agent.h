#pragma once
#include <optional>

#include "platform/core/component.h"
#include "platform/navigation/nav_world.h"

namespace sw {

class NavigationSystem;

// A character walking the scene's navmesh. Its object's transform follows the agent every frame (see
// NavigationSystem for the order and the height rule). Disabling the component takes the agent out of the
// crowd where it stands and drops its destination; enabling it again starts it there, not stopped.
//
// AvoidancePriority: the LARGER number wins. An agent gives way to agents of higher priority, shares the
// dodge with equal ones and ignores lower ones (they go around it).
class NavAgent : public Component {
public:
  float Speed = 3.5f;
  float Acceleration = 8.0f;  // also the braking rate when arriving
  float Radius = 0.5f;
  float Height = 2.0f;
  float StoppingDistance = 0.0f;  // 0: walk onto the destination itself
  int AvoidancePriority = 50;
  bool UpdateRotation = true;  // turn the object to face where it walks

  static void reflect(Reflect<NavAgent>& r);

  // The destination is given at the agent's own height (where its object would stand). Before the scene has
  // baked it is kept and walked to once it has. False when the agent is disabled, or the navmesh has nothing
  // near the point.
  bool setDestination(const Vec3& destination);
  bool isStopped() const { return stopped_; }
  // A stopped agent stands still but keeps its destination.
  void setStopped(bool stopped);
  // Places the object (and the agent onto the navmesh there) at once, keeping the destination.
  void warp(const Vec3& position);

  float remainingDistance() const;
  bool hasArrived() const;
  Vec3 velocity() const;
  // Whether the agent is in the scene's navigation world (enabled, and the scene has baked).
  bool onNavMesh() const { return id_ != kInvalidNavId; }

  int avoidancePriority() const { return AvoidancePriority; }
  void setAvoidancePriority(int priority);
  // Taken by the agent at once, also while it walks.
  void setSpeed(float speed);

protected:
  void onEnable() override;
  void onDisable() override;

private:
  friend class NavigationSystem;

  NavAgentParams params() const;
  NavWorld* world() const;  // null unless on the navmesh
  void applyParams();
  void writeTransform();

  NavAgentId id_ = kInvalidNavId;
  float heightOffset_ = 0.0f;  // the object's height over the navmesh when it joined
  Vec3 lastWritten_{0.0f};     // world position last written to the transform
  std::optional<Vec3> destination_;
  bool stopped_ = false;
};

}  // namespace sw
