#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/animation/clip.h"

namespace sw {

enum class ParameterType { Bool, Trigger };

struct ParameterDefinition {
  std::string name;
  ParameterType type = ParameterType::Bool;
  bool defaultValue = false;  // bools only; triggers start unset
};

struct StateDefinition {
  std::string name;
  std::shared_ptr<const Clip> clip;
  float speed = 1;  // >= 0
};

// A bool condition holds when the flag equals `expected`; a trigger condition holds while it is set.
struct TransitionCondition {
  int parameter = 0;  // index into ControllerDefinition::parameters
  bool expected = true;
};

struct TransitionDefinition {
  std::optional<int> from;  // state index; empty = from any state (never into the current state)
  int to = 0;
  std::vector<TransitionCondition> conditions;
  bool hasExitTime = false;  // may only fire once the current run reached the clip end
};

// Shared, immutable description of a state machine; indices are validated by the loader.
struct ControllerDefinition {
  std::string name;
  std::vector<ParameterDefinition> parameters;
  std::vector<StateDefinition> states;
  int defaultState = 0;
  // Priority: any-state transitions first, then those of the current state, each in file order.
  std::vector<TransitionDefinition> transitions;

  std::optional<int> findParameter(std::string_view parameterName) const;
  std::optional<int> findState(std::string_view stateName) const;
};

}  // namespace sw
