/*
 * Plays a controller on a GameObject and its children. The setters and advance share one
 * ControllerInstance, created on first use, so parameters can be set before the first frame.
 * During advance, poses go straight to the transforms, while events are queued and delivered
 * afterwards as method calls by name on the object's components.
 */
#include "platform/animation/animator.h"

#include <vector>

#include "platform/animation/animation_system.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/core/scene.h"

namespace sw {

void Animator::reflect(Reflect<Animator>& r) { r.field("Controller", &Animator::Controller); }

class Animator::TransformSink : public PoseSink {
public:
  explicit TransformSink(Animator& animator) : animator_(animator) {}

  void applyPose(std::string_view path, const LocalPose& pose) override {
    GameObject& root = animator_.gameObject();
    // The empty path means the Animator's own object; other paths are looked up from it.
    GameObject* target = path.empty() ? &root : root.find(path);
    if (!target) {
      // The insertion succeeds only the first time, so a missing child is reported once per path
      // and not on each frame.
      if (animator_.warnedPaths_.emplace(path).second)
        log::warning("Animator on " + root.path() + ": no child at \"" + std::string(path) +
                     "\"; its tracks are skipped");
      return;
    }
    Transform& t = target->transform();
    // A part the pose leaves out keeps the transform's present value.
    if (pose.position) t.setLocalPosition(*pose.position);
    if (pose.rotation) t.setLocalRotation(*pose.rotation);
    if (pose.scale) t.setLocalScale(*pose.scale);
  }

private:
  Animator& animator_;
};

namespace {

// Collects the events of one update so the handlers run after it: they may destroy the Animator.
class EventQueue : public EventSink {
public:
  // The view is copied into a string because delivery happens later, when the viewed text may be
  // gone.
  void onAnimationEvent(std::string_view operation) override { operations.emplace_back(operation); }
  std::vector<std::string> operations;
};

// Handlers may add, remove or destroy components and the object itself; only Refs are trusted.
void deliverEvents(const Ref<GameObject>& object, const std::vector<std::string>& operations) {
  for (const std::string& operation : operations) {
    // Checked again for each event, since the handler of the previous one may have destroyed the
    // object.
    if (!object) return;
    std::vector<Ref<Component>> receivers;
    // The receivers are collected first because a handler may change the component list during the
    // loop. A component added by a handler misses this event but can receive the next one in the
    // queue.
    for (const auto& component : object->components()) receivers.emplace_back(component.get());
    bool handled = false;
    for (const Ref<Component>& receiver : receivers)
      if (receiver && receiver->callMethod(operation)) handled = true;
    if (!handled)
      log::debug("Animator on " + object->path() + ": no component handles the event \"" + operation + "\"");
  }
}

}  // namespace

void Animator::setController(std::shared_ptr<const ControllerDefinition> definition) {
  Controller = Asset<const ControllerDefinition>(std::move(definition), "");
}

// Keeps the running instance in step with Controller, which may be replaced at any time. The
// definitions are compared by address: assigning the same one keeps the current state and
// parameters, while a different one starts a fresh instance on the next call.
ControllerInstance* Animator::instance() const {
  if (!Controller) {
    instance_.reset();
  } else if (!instance_ || &instance_->definition() != Controller.get()) {
    instance_ = std::make_unique<ControllerInstance>(Controller.shared());
  }
  return instance_.get();
}

// Without a controller the call is logged and otherwise ignored, so setters do nothing and getBool
// answers false.
ControllerInstance* Animator::instanceOrError(std::string_view operation) const {
  ControllerInstance* current = instance();
  if (!current)
    log::error("Animator on " + gameObject().path() + ": " + std::string(operation) +
               " needs a controller; none is set");
  return current;
}

void Animator::setBool(std::string_view name, bool value) {
  if (ControllerInstance* current = instanceOrError("setBool")) current->setBool(name, value);
}

bool Animator::getBool(std::string_view name) const {
  ControllerInstance* current = instanceOrError("getBool");
  return current && current->getBool(name);
}

void Animator::setTrigger(std::string_view name) {
  if (ControllerInstance* current = instanceOrError("setTrigger")) current->setTrigger(name);
}

void Animator::resetTrigger(std::string_view name) {
  if (ControllerInstance* current = instanceOrError("resetTrigger")) current->resetTrigger(name);
}

const std::string& Animator::currentState() const {
  // Static, so the returned reference stays valid when there is no instance to refer to.
  static const std::string none;
  ControllerInstance* current = instance();
  return current ? current->currentState() : none;
}

void Animator::onCreate() { scene().system<AnimationSystem>().add(*this); }

void Animator::onDestroy() {
  // Uses the lookup that may find nothing, so destruction also works when the scene has no
  // animation system.
  if (auto* system = scene().findSystem<AnimationSystem>()) system->remove(*this);
}

void Animator::advance(float dt) {
  ControllerInstance* current = instance();
  if (!current) return;
  TransformSink poses(*this);
  // The queue is a local, not a member, so the list being delivered outlives an Animator that one
  // of its handlers destroys.
  EventQueue events;
  current->update(dt, poses, events);
  deliverEvents(Ref<GameObject>(&gameObject()), events.operations);  // `this` may be gone after this
}

}  // namespace sw
