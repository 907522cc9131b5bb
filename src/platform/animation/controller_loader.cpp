/*
 * Builds a controller definition from JSON, replacing names with list indices so that playback
 * needs no name lookup for its transitions. The reading order is fixed by those references:
 * parameters and states must be complete before the default state and the transitions can be
 * resolved. The partly built controller is passed to the readers, which search it both for
 * duplicates and for references. The first problem throws at the field that caused it, so no
 * partial definition is returned.
 */
#include "platform/animation/controller_loader.h"

namespace sw {
namespace {

// "*" stands for any state in transitions, so no state may take that name.
constexpr std::string_view anyState = "*";

std::string readName(const JsonCursor& cursor) {
  std::string name = cursor.string();
  if (name.empty()) cursor.fail("expected a non-empty name");
  return name;
}

ParameterDefinition readParameter(const JsonCursor& cursor, const ControllerDefinition& controller) {
  cursor.expectFields({"name", "type", "default"});
  JsonCursor nameField = cursor.field("name");
  ParameterDefinition parameter{readName(nameField)};
  // The controller holds only the parameters read so far, since the caller appends this one after
  // it returns; a hit therefore means an earlier entry has the same name.
  if (controller.findParameter(parameter.name))
    nameField.fail("parameter \"" + parameter.name + "\" is declared twice");

  JsonCursor typeField = cursor.field("type");
  std::string type = typeField.string();
  if (type == "bool")
    parameter.type = ParameterType::Bool;
  else if (type == "trigger")
    parameter.type = ParameterType::Trigger;
  else
    typeField.fail("expected \"bool\" or \"trigger\", got \"" + type + "\"");

  // Needs the type read above, because any default is an error on a trigger, even false. A bool
  // without one starts false.
  if (auto defaultField = cursor.optionalField("default")) {
    if (parameter.type == ParameterType::Trigger) defaultField->fail("a trigger has no default (it starts unset)");
    parameter.defaultValue = defaultField->boolean();
  }
  return parameter;
}

StateDefinition readState(const JsonCursor& cursor, const ControllerDefinition& controller, const ClipResolver& clips) {
  cursor.expectFields({"name", "clip", "speed"});
  JsonCursor nameField = cursor.field("name");
  StateDefinition state{readName(nameField), nullptr, 1.0f};
  if (state.name == anyState) nameField.fail("\"*\" means any state in transitions and cannot name a state");
  if (controller.findState(state.name)) nameField.fail("state \"" + state.name + "\" is declared twice");

  JsonCursor clipField = cursor.field("clip");
  std::string clipPath = clipField.string();
  // The clip's own error names the clip file; failing again at this field adds which controller
  // and state asked for it. Other exception types pass through unchanged.
  try {
    state.clip = clips(clipPath);
  } catch (const AnimationLoadError& error) {
    clipField.fail(std::string("cannot load clip: ") + error.what());
  }
  if (auto speed = cursor.optionalField("speed")) {
    state.speed = speed->number();
    // Zero is allowed and holds the clip at its start. Its run then never reaches the end, so
    // transitions with an exit time cannot leave such a state.
    if (state.speed < 0) speed->fail("speed must be 0 or more");
  }
  return state;
}

// States can be named before or after each other in the file, since references are resolved only
// once the whole list has been read.
int readStateReference(const JsonCursor& cursor, const ControllerDefinition& controller) {
  std::string name = cursor.string();
  std::optional<int> state = controller.findState(name);
  if (!state) cursor.fail("unknown state \"" + name + "\"");
  return *state;
}

TransitionCondition readCondition(const JsonCursor& cursor, const ControllerDefinition& controller) {
  cursor.expectFields({"parameter", "equals"});
  JsonCursor nameField = cursor.field("parameter");
  std::string name = nameField.string();
  std::optional<int> index = controller.findParameter(name);
  if (!index) nameField.fail("unknown parameter \"" + name + "\"");

  TransitionCondition condition{*index, true};
  std::optional<JsonCursor> equals = cursor.optionalField("equals");
  // The expected value stays true for a trigger, which lets playback compare both kinds of
  // parameter with the same test.
  if (controller.parameters[static_cast<std::size_t>(*index)].type == ParameterType::Trigger) {
    if (equals) equals->fail("a trigger condition holds while the trigger is set and takes no \"equals\"");
  } else {
    // Goes through the required accessor, so a bool condition without "equals" fails as a missing
    // field instead of defaulting to true.
    condition.expected = cursor.field("equals").boolean();
  }
  return condition;
}

TransitionDefinition readTransition(const JsonCursor& cursor, const ControllerDefinition& controller) {
  cursor.expectFields({"from", "to", "conditions", "hasExitTime"});
  TransitionDefinition transition;
  JsonCursor from = cursor.field("from");
  // For "*" the source stays empty, which is how playback recognises an any-state transition. As a
  // target "*" fails as an unknown state, because no state can have that name.
  if (from.string() != anyState) transition.from = readStateReference(from, controller);
  transition.to = readStateReference(cursor.field("to"), controller);
  if (auto conditions = cursor.optionalField("conditions"))
    for (const JsonCursor& condition : conditions->elements())
      transition.conditions.push_back(readCondition(condition, controller));
  if (auto exit = cursor.optionalField("hasExitTime")) transition.hasExitTime = exit->boolean();
  // An empty condition list counts as fulfilled during playback. With an exit time alone the
  // transition still waits for the clip to end, so that form is accepted.
  if (transition.conditions.empty() && !transition.hasExitTime)
    cursor.fail("a transition needs conditions or \"hasExitTime\": true, or it would fire at once");
  return transition;
}

}  // namespace

ControllerDefinition parseController(std::string_view text, const std::string& file, const ClipResolver& clips) {
  nlohmann::json document = JsonCursor::parse(text, file);
  JsonCursor root(document, file);
  root.expectFields({"name", "parameters", "states", "defaultState", "transitions"});

  ControllerDefinition controller;
  controller.name = root.field("name").string();
  if (auto parameters = root.optionalField("parameters"))
    for (const JsonCursor& parameter : parameters->elements())
      controller.parameters.push_back(readParameter(parameter, controller));

  JsonCursor states = root.field("states");
  for (const JsonCursor& state : states.elements()) controller.states.push_back(readState(state, controller, clips));
  // Checked before the default state is resolved, so an empty list is reported at "states" and not
  // as an unknown default state.
  if (controller.states.empty()) states.fail("a controller needs at least one state");
  controller.defaultState = readStateReference(root.field("defaultState"), controller);

  // Appending in file order matters, because the first transition that holds wins within its
  // priority group.
  if (auto transitions = root.optionalField("transitions"))
    for (const JsonCursor& transition : transitions->elements())
      controller.transitions.push_back(readTransition(transition, controller));
  return controller;
}

}  // namespace sw
