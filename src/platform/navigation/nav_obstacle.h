#pragma once
#include "platform/core/component.h"
#include "platform/navigation/nav_world.h"

namespace sw {

class NavigationSystem;

// A box (Size and Center in the object's local space) that agents walk around while this component is
// enabled on an active object, at any time in the level. It is placed when switched on: moving the object
// later does not move it. Rebuilding the navmesh around it takes effect at the next navigation update.
class NavObstacle : public Component {
public:
  Vec3 Size{1};
  Vec3 Center{0};

  static void reflect(Reflect<NavObstacle>& r);

protected:
  void onEnable() override;
  void onDisable() override;

private:
  friend class NavigationSystem;
  NavObstacleId id_ = kInvalidNavId;  // in the scene's navigation world, once baked
};

}  // namespace sw
