#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/controller.h"
#include "platform/animation/sinks.h"

namespace sw {

// Runtime state of one animated object. Each update first takes at most one transition, then
// advances the current state by dt * speed, fires the events passed, and writes the pose.
//
// Events fire exactly once per run of a clip, in time order, when the run time passes their mark,
// however large the step. A run starts when the state is entered, so events at 0 fire on its first
// update. A looping clip starts a new run at every wrap: a step spanning k wraps fires each event
// once per cycle passed. A non-looping clip clamps at its end and fires nothing more.
//
// Triggers stay set until a transition that tests them fires; it consumes all its triggers.
// Sinks may set parameters while receiving calls, but must not call update.
class ControllerInstance {
public:
  explicit ControllerInstance(std::shared_ptr<const ControllerDefinition> definition);

  // Unknown names or the wrong parameter type are logged as errors and change nothing.
  void setBool(std::string_view name, bool value);
  bool getBool(std::string_view name) const;
  void setTrigger(std::string_view name);
  void resetTrigger(std::string_view name);
  bool isTriggerSet(std::string_view name) const;

  const std::string& currentState() const;
  // Run time / clip length: counts completed loops for looping clips, stops at 1 otherwise.
  float normalisedTime() const;

  void update(float dt, PoseSink& poses, EventSink& events);

  const ControllerDefinition& definition() const { return *definition_; }

private:
  std::optional<int> parameterIndex(std::string_view name, ParameterType type) const;
  bool holds(const TransitionDefinition& transition) const;
  const TransitionDefinition* pickTransition() const;
  void enter(int state);
  void advance(float delta, EventSink& events);
  void writePose(PoseSink& poses) const;
  const Clip& clip() const { return *definition_->states[static_cast<std::size_t>(state_)].clip; }

  std::shared_ptr<const ControllerDefinition> definition_;
  std::vector<bool> values_;  // one per parameter: flag value or trigger set
  int state_ = 0;
  float clipTime_ = 0;  // within [0, length]
  std::uint64_t completedLoops_ = 0;
  bool runStarted_ = false;  // false until the first advance of a run, so marks at 0 fire
};

}  // namespace sw
