/*
 * Steps one state machine through its shared definition: the flags decide the transition, entering
 * a state resets the clock, and the advanced clock drives both the events and the pose. The order
 * inside update matters. Triggers are consumed before events fire, so a trigger set by an event
 * sink survives until the next update, and the pose is sampled last so that it matches the new
 * clock. Parameter and state indices address the vectors unchecked, so they depend on a validated
 * definition.
 */
#include "platform/animation/controller_instance.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"

namespace sw {
namespace {

const char* typeName(ParameterType type) { return type == ParameterType::Bool ? "bool" : "trigger"; }

// Fires the events with marks in (from, to], or [from, to] when the run starts at `from`.
void fireEvents(const Clip& clip, float from, float to, bool includeFrom, EventSink& events) {
  for (const ClipEvent& event : clip.events) {
    // Relies on the events being sorted by time.
    if (event.time > to) break;
    if (event.time > from || (includeFrom && event.time == from)) events.onAnimationEvent(event.operation);
  }
}

}  // namespace

ControllerInstance::ControllerInstance(std::shared_ptr<const ControllerDefinition> definition)
    : definition_(std::move(definition)) {
  // Filled in the order of the definition's parameters, so one index serves both lists. A trigger
  // starts false whatever its defaultValue holds.
  for (const ParameterDefinition& parameter : definition_->parameters)
    values_.push_back(parameter.type == ParameterType::Bool && parameter.defaultValue);
  enter(definition_->defaultState);
}

// The type must match as well as the name. On nullopt the setters do nothing and the getters give
// false.
std::optional<int> ControllerInstance::parameterIndex(std::string_view name, ParameterType type) const {
  std::optional<int> index = definition_->findParameter(name);
  if (!index || definition_->parameters[static_cast<std::size_t>(*index)].type != type) {
    log::error("animation controller '" + definition_->name + "': no " + typeName(type) + " parameter '" +
               std::string(name) + "'");
    return std::nullopt;
  }
  return index;
}

void ControllerInstance::setBool(std::string_view name, bool value) {
  if (auto index = parameterIndex(name, ParameterType::Bool)) values_[static_cast<std::size_t>(*index)] = value;
}

bool ControllerInstance::getBool(std::string_view name) const {
  auto index = parameterIndex(name, ParameterType::Bool);
  return index && values_[static_cast<std::size_t>(*index)];
}

void ControllerInstance::setTrigger(std::string_view name) {
  if (auto index = parameterIndex(name, ParameterType::Trigger)) values_[static_cast<std::size_t>(*index)] = true;
}

void ControllerInstance::resetTrigger(std::string_view name) {
  if (auto index = parameterIndex(name, ParameterType::Trigger)) values_[static_cast<std::size_t>(*index)] = false;
}

bool ControllerInstance::isTriggerSet(std::string_view name) const {
  auto index = parameterIndex(name, ParameterType::Trigger);
  return index && values_[static_cast<std::size_t>(*index)];
}

const std::string& ControllerInstance::currentState() const {
  return definition_->states[static_cast<std::size_t>(state_)].name;
}

// A looping clip of length 2 that has wrapped three times and stands at 0.5 gives 3.25.
float ControllerInstance::normalisedTime() const {
  return static_cast<float>(completedLoops_) + clipTime_ / clip().length;
}

bool ControllerInstance::holds(const TransitionDefinition& transition) const {
  // Any value from 1 up passes, so a looping clip stays eligible during all its later cycles, not
  // just at the wrap.
  if (transition.hasExitTime && normalisedTime() < 1.0f) return false;
  for (const TransitionCondition& condition : transition.conditions)
    if (values_[static_cast<std::size_t>(condition.parameter)] != condition.expected) return false;
  return true;
}

// Two passes put any-state transitions first wherever they stand in the list. Skipping those that
// lead to the current state keeps a condition that stays true from restarting it on every update;
// a transition that names its own state as source may still restart it.
const TransitionDefinition* ControllerInstance::pickTransition() const {
  for (const TransitionDefinition& transition : definition_->transitions)
    if (!transition.from && transition.to != state_ && holds(transition)) return &transition;
  for (const TransitionDefinition& transition : definition_->transitions)
    if (transition.from == state_ && holds(transition)) return &transition;
  return nullptr;
}

void ControllerInstance::enter(int state) {
  state_ = state;
  clipTime_ = 0;
  completedLoops_ = 0;
  runStarted_ = false;
}

void ControllerInstance::advance(float delta, EventSink& events) {
  const Clip& current = clip();
  const float length = current.length;
  const float from = clipTime_;
  // Read before the flag is set, because only the first step of a run includes its start. With
  // steps 0 to 0.5 and 0.5 to 1, a mark at 0.5 fires in the first step and not again in the
  // second.
  const bool includeFrom = !runStarted_;
  runStarted_ = true;
  const float end = from + delta;
  // A looping clip that lands exactly on its end counts as wrapped, so marks at 0 of the next
  // cycle fire in this step. A non-looping clip already at its end gets an empty range and fires
  // nothing.
  if (!current.loop || end < length) {
    clipTime_ = std::min(end, length);
    fireEvents(current, from, clipTime_, includeFrom, events);
    return;
  }
  // Looping past the end: finish this cycle, replay the whole cycles skipped, then start the last one.
  fireEvents(current, from, length, includeFrom, events);
  // With length 2, a start at 1.5 and a delta of 5, end is 6.5, rest 4.5, tail 0.5 and wholeCycles
  // 2. The clock ends at 0.5 and the loop count grows by 3, one of them for the cycle finished
  // above.
  const float rest = end - length;
  const float tail = std::fmod(rest, length);
  // The quotient is whole except for float error; rounding avoids losing a cycle when it falls
  // just below an integer.
  const auto wholeCycles = static_cast<std::uint64_t>(std::round((rest - tail) / length));
  // Without events there is nothing to replay, so a very long step does not cost a pass per cycle.
  if (!current.events.empty())
    for (std::uint64_t cycle = 0; cycle < wholeCycles; ++cycle) fireEvents(current, 0, length, true, events);
  fireEvents(current, 0, tail, true, events);
  clipTime_ = tail;
  completedLoops_ += 1 + wholeCycles;
}

void ControllerInstance::writePose(PoseSink& poses) const {
  for (const ObjectTrack& track : clip().tracks) poses.applyPose(track.path, sampleTrack(track, clipTime_));
}

void ControllerInstance::update(float dt, PoseSink& poses, EventSink& events) {
  if (const TransitionDefinition* transition = pickTransition()) {
    for (const TransitionCondition& condition : transition->conditions)
      if (definition_->parameters[static_cast<std::size_t>(condition.parameter)].type == ParameterType::Trigger)
        values_[static_cast<std::size_t>(condition.parameter)] = false;
    enter(transition->to);
  }
  // A zero step still fires marks at 0 of a fresh run and writes the pose, while a negative one
  // would move the clock backwards.
  const float step = dt > 0 ? dt : 0;  // also turns NaN into no step
  // The speed is looked up after the transition, so a state just entered advances by the full dt
  // in the same update.
  advance(step * definition_->states[static_cast<std::size_t>(state_)].speed, events);
  writePose(poses);
}

}  // namespace sw
