/*
 * Links a component to its object, to the scene that activates it and to the scene's scheduler.
 * Named operations are looked up in the type's method table when called at once, and handed to the
 * scheduler when delayed. The object and type pointers are used unchecked, so both must be set
 * first.
 */
#include "platform/core/component.h"

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/core/type_info.h"

namespace sw {

Transform& Component::transform() const { return object_->transform(); }
Scene& Component::scene() const { return object_->scene(); }

bool Component::isActiveAndEnabled() const { return enabled_ && object_->activeInHierarchy() && !destroyed_; }

void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // On an inactive object only the flag changes; the scene is not told.
  if (!object_->activeInHierarchy()) return;
  if (enabled)
    scene().activate(*this);
  else
    scene().deactivate(*this, false);
}

void Component::invoke(std::string_view method, float delaySeconds) {
  // The scheduler takes an absolute game time: at 10 s, a delay of 2.5 gives 12.5.
  if (!scene().scheduler().invoke(*this, method, Time::time() + delaySeconds))
    log::error(type_->name + " has no operation named " + std::string(method) + " to call later");
}

bool Component::isInvoking(std::string_view method) const { return scene().scheduler().isInvoking(*this, method); }

void Component::cancelInvoke(std::string_view method) { scene().scheduler().cancelInvoke(*this, method); }

bool Component::callMethod(std::string_view method) {
  const auto* call = type_->findMethod(method);
  if (!call) return false;
  (*call)(*this);
  return true;
}

void Component::startSequence(Sequence sequence) {
  scene().scheduler().start(*this, std::move(sequence), Time::clock());
}

}  // namespace sw
