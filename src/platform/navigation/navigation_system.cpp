/*
 * Keeps a scene's agents and obstacles in step with one baked navmesh world. A bake drops the old
 * world, gathers geometry from the active areas, then puts the listed obstacles and agents into
 * the new one; those that arrive while there is no world are only listed and wait for the next
 * bake. An id of kInvalidNavId marks something that has no place in the world. Each frame,
 * transforms flow into the agents, the world updates once, and the results flow back to the
 * transforms.
 */
#include "platform/navigation/navigation_system.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/navigation/nav_agent.h"
#include "platform/navigation/nav_area.h"
#include "platform/navigation/nav_bake_cache.h"
#include "platform/navigation/nav_bake_settings_component.h"
#include "platform/navigation/nav_obstacle.h"
#include "platform/navigation/nav_world_box.h"

namespace sw {
namespace {

// Closer than this to the last written position, a transform counts as untouched by game code.
constexpr float kMovedTolerance = 1e-4f;
// Slower than this an agent keeps facing the way it faced.
constexpr float kTurnMinSpeed = 0.05f;

// Results follow the order of scene.objects(), and the cast also accepts classes derived from C.
// The raw pointers are meant for immediate use, since nothing here keeps the components alive.
template <class C>
std::vector<C*> activeComponents(const Scene& scene) {
  std::vector<C*> found;
  for (GameObject* o : scene.objects()) {
    // Most of a world is its hidden levels: their components are not even looked at.
    if (o->destroyed() || !o->activeInHierarchy()) continue;
    for (const auto& c : o->components())
      if (auto* typed = dynamic_cast<C*>(c.get()); typed && !typed->destroyed() && typed->isActiveAndEnabled())
        found.push_back(typed);
  }
  return found;
}

}  // namespace

NavigationSystem::NavigationSystem(Scene& scene) : SceneSystem(scene) {}
NavigationSystem::~NavigationSystem() = default;

NavBakeSettings NavigationSystem::bakeSettings() const {
  const auto settings = activeComponents<NavBakeSettingsComponent>(scene());
  if (settings.empty()) return {};
  if (settings.size() > 1)
    log::warning("navigation: scene " + scene().name() + " has " + std::to_string(settings.size()) +
                 " NavBakeSettings; baking with the one on " + settings.front()->gameObject().path());
  // With several settings components the first in scene object order wins, the same one the
  // warning names.
  return settings.front()->settings();
}

bool NavigationSystem::rebake() {
  world_.reset();
  // The ids belonged to the world just dropped. Clearing them before the bake means both early
  // returns below leave no stale id behind.
  for (auto& agent : agents_) agent->id_ = kInvalidNavId;
  for (auto& obstacle : obstacles_) obstacle->id_ = kInvalidNavId;

  NavBakeInput input;
  for (const NavArea* area : activeComponents<NavArea>(scene())) area->addTo(input);
  if (input.indices.empty()) {
    log::warning("navigation: scene " + scene().name() + " has no active Walkable NavArea; nothing to walk on");
    return false;
  }
  const Engine* engine = Engine::current();
  world_ = NavWorld::bake(bakeSettings(), input, engine ? engine->service<NavBakeCache>() : nullptr);
  if (!world_) {
    log::error("navigation: the navmesh of scene " + scene().name() + " could not be baked");
    return false;
  }
  // Obstacles go in first, so agents get their destinations in a world that already holds them.
  for (auto& obstacle : obstacles_) place(*obstacle);
  for (auto& agent : agents_) join(*agent);
  return true;
}

void NavigationSystem::addAgent(NavAgent& agent) {
  // Listed even when there is no world, because rebake() joins agents from this list.
  agents_.emplace_back(&agent);
  join(agent);
}

void NavigationSystem::removeAgent(NavAgent& agent) {
  std::erase_if(agents_, [&](const Ref<NavAgent>& a) { return a.get() == &agent; });
  if (world_ && agent.id_ != kInvalidNavId) world_->removeAgent(agent.id_);
  agent.id_ = kInvalidNavId;
}

// Also used to rejoin after a bake, so the stop flag and the destination are taken from the
// component and handed to the new world's agent.
void NavigationSystem::join(NavAgent& agent) {
  if (!world_) return;
  const Vec3 standing = agent.transform().position();
  agent.id_ = world_->addAgent(standing, agent.params());
  if (agent.id_ == kInvalidNavId) {
    log::error("navigation: the NavAgent on " + agent.gameObject().path() + " could not join the navmesh");
    return;
  }
  // An object at y 1.5 over navmesh height 0.5 gets an offset of 1; a destination at y 3 is then
  // passed to the world as y 2.
  agent.heightOffset_ = standing.y - world_->position(agent.id_).y;
  // Without this the next frame would take the object for moved by game code and warp it.
  agent.lastWritten_ = standing;
  world_->setStopped(agent.id_, agent.stopped_);
  if (agent.destination_) world_->setDestination(agent.id_, *agent.destination_ - Vec3(0, agent.heightOffset_, 0));
}

void NavigationSystem::addObstacle(NavObstacle& obstacle) {
  obstacles_.emplace_back(&obstacle);
  place(obstacle);
}

void NavigationSystem::removeObstacle(NavObstacle& obstacle) {
  std::erase_if(obstacles_, [&](const Ref<NavObstacle>& o) { return o.get() == &obstacle; });
  if (world_ && obstacle.id_ != kInvalidNavId) world_->removeObstacle(obstacle.id_);
  obstacle.id_ = kInvalidNavId;
}

void NavigationSystem::place(NavObstacle& obstacle) {
  if (!world_) return;
  const NavBox box = worldNavBox(obstacle.transform(), obstacle.Size, obstacle.Center);
  obstacle.id_ = world_->addBoxObstacle(box.centre, box.halfExtents, box.yawDegrees);
  if (obstacle.id_ == kInvalidNavId)
    log::error("navigation: the NavObstacle on " + obstacle.gameObject().path() + " could not be placed");
}

void NavigationSystem::onFrameUpdate(float dt) {
  if (!world_) return;
  for (auto& ref : agents_) {
    NavAgent& agent = *ref;
    if (!agent.onNavMesh()) continue;
    const Vec3 standing = agent.transform().position();
    if (glm::length(standing - agent.lastWritten_) > kMovedTolerance) agent.warp(standing);
    agent.applyParams();
  }
  // Warps and parameters must be in before this call, and positions and velocities are read only
  // after it, hence two loops over the agents.
  world_->update(dt);
  for (auto& ref : agents_) {
    NavAgent& agent = *ref;
    if (!agent.onNavMesh()) continue;
    agent.writeTransform();
    // Only horizontal speed counts, so slopes do not tilt the object. A velocity of (0.03, 2,
    // 0.03) has a horizontal length of about 0.042, below the limit, and the facing stays.
    const Vec3 velocity = world_->velocity(agent.id_);
    if (agent.UpdateRotation && glm::length(Vec3(velocity.x, 0, velocity.z)) > kTurnMinSpeed)
      agent.transform().setRotation(lookRotation(Vec3(velocity.x, 0, velocity.z)));
  }
}

}  // namespace sw
