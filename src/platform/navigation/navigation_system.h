#pragma once
#include <memory>
#include <vector>

#include "platform/core/ref.h"
#include "platform/core/scene_system.h"
#include "platform/navigation/nav_world.h"

namespace sw {

class NavAgent;
class NavObstacle;

// The scene's navigation world. It bakes when a scene file's load is announced (or on rebake()), from the
// active NavAreas and the scene's NavBakeSettingsComponent (defaults without one). Enabled NavAgents and NavObstacles
// join it then, or when enabled later.
//
// Each frame, after every component's update:
// 1. An agent whose object game code moved since the last write (a snap onto a point) is warped there.
// 2. Agents take their current fields (speed, priority, ...), and the world updates.
// 3. Each agent's object is placed at the agent: x and z from the agent, y the navmesh height plus the height
//    the object stood above the navmesh when it joined (0 for an object standing on the ground). With
//    UpdateRotation, a moving agent's object turns to face its velocity.
class NavigationSystem : public SceneSystem {
public:
  explicit NavigationSystem(Scene& scene);
  ~NavigationSystem() override;

  void onSceneLoaded() override { rebake(); }
  void onFrameUpdate(float dt) override;

  // Bakes anew; agents rejoin where their objects stand, keeping their destinations, and obstacles are
  // placed again. False (after logging why) when nothing could be baked: the scene then has no navigation.
  bool rebake();
  // Null until a bake succeeded.
  NavWorld* world() const { return world_.get(); }

private:
  friend class NavAgent;
  friend class NavObstacle;

  void addAgent(NavAgent& agent);
  void removeAgent(NavAgent& agent);
  void addObstacle(NavObstacle& obstacle);
  void removeObstacle(NavObstacle& obstacle);
  void join(NavAgent& agent);
  void place(NavObstacle& obstacle);
  NavBakeSettings bakeSettings() const;

  std::unique_ptr<NavWorld> world_;
  std::vector<Ref<NavAgent>> agents_;  // enabled ones, in the order they were enabled
  std::vector<Ref<NavObstacle>> obstacles_;
};

}  // namespace sw
