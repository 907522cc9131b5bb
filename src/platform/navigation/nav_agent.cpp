/*
 * Passes a component's settings and orders on to its agent in the navigation world and copies the
 * agent's position back to the transform. Enabling registers it with NavigationSystem and
 * disabling removes it; while id_ is invalid there is no world, so setters only keep their values
 * in the fields and getters return defaults. Positions are shifted by heightOffset_ in between,
 * down on the way in and up on the way out.
 */
#include "platform/navigation/nav_agent.h"

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"
#include "platform/core/scene.h"
#include "platform/navigation/navigation_system.h"

namespace sw {

void NavAgent::reflect(Reflect<NavAgent>& r) {
  r.field("Speed", &NavAgent::Speed)
      .field("Acceleration", &NavAgent::Acceleration)
      .field("Radius", &NavAgent::Radius)
      .field("Height", &NavAgent::Height)
      .field("StoppingDistance", &NavAgent::StoppingDistance)
      .field("AvoidancePriority", &NavAgent::AvoidancePriority)
      .field("UpdateRotation", &NavAgent::UpdateRotation);
}

NavAgentParams NavAgent::params() const {
  return {Radius, Height, Speed, Acceleration, StoppingDistance, AvoidancePriority};
}

NavWorld* NavAgent::world() const {
  if (id_ == kInvalidNavId) return nullptr;
  return scene().findSystem<NavigationSystem>()->world();
}

void NavAgent::onEnable() {
  stopped_ = false;
  scene().system<NavigationSystem>().addAgent(*this);
}

void NavAgent::onDisable() {
  // Also reached when the component, its object or the scene is destroyed.
  if (auto* navigation = scene().findSystem<NavigationSystem>()) navigation->removeAgent(*this);
  destination_.reset();
}

bool NavAgent::setDestination(const Vec3& destination) {
  if (!isActiveAndEnabled()) {
    log::warning("navigation: NavAgent on " + gameObject().path() + " is disabled; its destination is ignored");
    return false;
  }
  NavWorld* w = world();
  // With an offset of 1, a destination at y = 3 is asked for at y = 2. A refused point returns
  // before destination_ changes, so the earlier one stays.
  if (w && !w->setDestination(id_, destination - Vec3(0, heightOffset_, 0))) return false;
  destination_ = destination;
  return true;
}

void NavAgent::setStopped(bool stopped) {
  stopped_ = stopped;
  if (NavWorld* w = world()) w->setStopped(id_, stopped);
}

void NavAgent::warp(const Vec3& position) {
  if (NavWorld* w = world()) {
    w->warp(id_, position - Vec3(0, heightOffset_, 0));
    writeTransform();
  } else {
    transform().setPosition(position);
  }
}

void NavAgent::writeTransform() {
  // world() is not checked here: call this only while id_ is valid, as warp does.
  lastWritten_ = world()->position(id_) + Vec3(0, heightOffset_, 0);
  transform().setPosition(lastWritten_);
}

float NavAgent::remainingDistance() const {
  NavWorld* w = world();
  // Without a world this is 0 although hasArrived is false, so 0 alone does not mean arrival.
  return w ? w->remainingDistance(id_) : 0.0f;
}

bool NavAgent::hasArrived() const {
  NavWorld* w = world();
  return w && w->hasArrived(id_);
}

Vec3 NavAgent::velocity() const {
  NavWorld* w = world();
  return w ? w->velocity(id_) : Vec3(0.0f);
}

void NavAgent::setAvoidancePriority(int priority) {
  AvoidancePriority = priority;
  applyParams();
}

void NavAgent::setSpeed(float speed) {
  Speed = speed;
  applyParams();
}

void NavAgent::applyParams() {
  NavWorld* w = world();
  if (w && w->agentParams(id_) != params()) w->setAgentParams(id_, params());
}

}  // namespace sw
