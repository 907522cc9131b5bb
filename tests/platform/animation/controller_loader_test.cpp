/*
 * Parses JSON text with parseController and checks either the ControllerDefinition it returns or
 * the exact text of the AnimationLoadError it throws. One test goes through a valid controller
 * field by field. The faulty documents are rows of a table, run one by one through a single
 * parameterised test, and macros build most of them from shared valid pieces so that a row shows
 * little besides its own mistake. Both paths get their clips from resolveClip, which makes them up
 * in memory, so no clip file has to exist.
 */
#include "platform/animation/controller_loader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace sw {
namespace {

// Every expected message in the table starts with this path, written out in full there, so the two
// have to change together.
const std::string file = "assets/animation/controllers/Hero.json";

// Knows the clips "idle" and "run"; anything else fails like a missing file.
std::shared_ptr<const Clip> resolveClip(const std::string& path) {
  // The loader wraps this text in its own: for "walk" the MissingClip row expects "/states/1/clip:
  // cannot load clip: " followed by "walk: cannot open the file".
  if (path != "idle" && path != "run") throw AnimationLoadError(path + ": cannot open the file");
  auto clip = std::make_shared<Clip>();
  // Records which path was asked for, so a test can tell which clip ended up in which state.
  clip->name = path;
  return clip;
}

TEST(ParseController, ReadsParametersStatesAndTransitions) {
  // The two transitions complement each other: the first has conditions and no exit time, the
  // second an exit time and no conditions. Leaving out both is an error, as the
  // TransitionThatWouldFireAtOnce row shows.
  ControllerDefinition controller = parseController(R"({
    "name": "Hero",
    "parameters": [{"name": "Go", "type": "trigger"}, {"name": "Tired", "type": "bool", "default": true}],
    "states": [{"name": "Idle", "clip": "idle"}, {"name": "Run", "clip": "run", "speed": 1.5}],
    "defaultState": "Run",
    "transitions": [
      {"from": "Idle", "to": "Run", "conditions": [{"parameter": "Go"}, {"parameter": "Tired", "equals": false}]},
      {"from": "*", "to": "Idle", "hasExitTime": true}
    ]
  })",
                                                    file, resolveClip);
  EXPECT_EQ(controller.name, "Hero");
  // The size checks are ASSERTs because the lines after them index into the vector, which would be
  // undefined behaviour if it came back shorter.
  ASSERT_EQ(controller.parameters.size(), 2u);
  EXPECT_EQ(controller.parameters[0].type, ParameterType::Trigger);
  EXPECT_EQ(controller.parameters[1].type, ParameterType::Bool);
  EXPECT_TRUE(controller.parameters[1].defaultValue);
  ASSERT_EQ(controller.states.size(), 2u);
  EXPECT_EQ(controller.states[1].clip->name, "run");
  // "Idle" gives no speed in the JSON, so this is the default.
  EXPECT_FLOAT_EQ(controller.states[0].speed, 1.0f);
  EXPECT_FLOAT_EQ(controller.states[1].speed, 1.5f);
  // State names are turned into positions in the states list: "Run" is the second entry, hence 1.
  // It is deliberately not the first, so an index left at 0 would be noticed.
  EXPECT_EQ(controller.defaultState, 1);
  ASSERT_EQ(controller.transitions.size(), 2u);
  const TransitionDefinition& go = controller.transitions[0];
  EXPECT_EQ(go.from, 0);
  EXPECT_EQ(go.to, 1);
  EXPECT_FALSE(go.hasExitTime);
  ASSERT_EQ(go.conditions.size(), 2u);
  // Parameters are referred to by position as well; "Tired" is the second one declared.
  EXPECT_EQ(go.conditions[1].parameter, 1);
  EXPECT_FALSE(go.conditions[1].expected);
  // The source "*" stands for any state and is kept as an empty optional, not as a special index.
  EXPECT_FALSE(controller.transitions[1].from.has_value());
  EXPECT_TRUE(controller.transitions[1].hasExitTime);
}

// One faulty document and the complete message it must produce. The name becomes part of the
// test's name, so it must be unique in the table and use only letters and digits.
struct ErrorCase {
  const char* name;
  const char* text;
  const char* error;
};

class ControllerErrorTest : public testing::TestWithParam<ErrorCase> {};

// A different exception type is not caught here and GoogleTest reports it as a failure, so each
// row also pins the type.
TEST_P(ControllerErrorTest, NamesFileFieldAndProblem) {
  try {
    parseController(GetParam().text, file, resolveClip);
    // Reached only when parsing did not throw.
    FAIL() << "accepted a bad controller";
  } catch (const AnimationLoadError& error) {
    // Wrapping one side in std::string compares the characters; two const char pointers would be
    // compared by address.
    EXPECT_EQ(error.what(), std::string(GetParam().error));
  }
}

// These are macros because the compiler joins neighbouring string literals, which it cannot do
// with constants. PARAMS and STATES both end in a comma, so another field must follow them; rows
// that need nothing more add an empty "transitions" list.
#define PARAMS R"("parameters": [{"name": "Go", "type": "trigger"}, {"name": "Tired", "type": "bool"}], )"
#define STATES \
  R"("states": [{"name": "Idle", "clip": "idle"}, {"name": "Run", "clip": "run"}], "defaultState": "Idle", )"
#define CONTROLLER(body) R"({"name": "Hero", )" body "}"
// The given transition is the only one in the list, which is why the expected paths start with
// /transitions/0.
#define WITH_TRANSITION(t) CONTROLLER(PARAMS STATES R"("transitions": [)" t "]")

// Paths in the messages count array entries from 0, so /states/1/name is the second state's name.
// The lambda at the end names each test after its row.
INSTANTIATE_TEST_SUITE_P(
    Cases, ControllerErrorTest,
    testing::Values(
        ErrorCase{"NoStates", CONTROLLER(R"("states": [], "defaultState": "Idle")"),
                  "assets/animation/controllers/Hero.json: /states: a controller needs at least one state"},
        ErrorCase{"MissingDefaultState", CONTROLLER(R"("states": [{"name": "Idle", "clip": "idle"}])"),
                  "assets/animation/controllers/Hero.json: /defaultState: missing required field"},
        ErrorCase{"UnknownDefaultState",
                  CONTROLLER(R"("states": [{"name": "Idle", "clip": "idle"}], "defaultState": "Walk")"),
                  "assets/animation/controllers/Hero.json: /defaultState: unknown state \"Walk\""},
        ErrorCase{"UnknownRootField", CONTROLLER(STATES R"("layers": [])"),
                  "assets/animation/controllers/Hero.json: /layers: unknown field"},
        ErrorCase{
            "MissingClip",
            CONTROLLER(
                R"("states": [{"name": "Idle", "clip": "idle"}, {"name": "Walk", "clip": "walk"}], "defaultState": "Idle")"),
            "assets/animation/controllers/Hero.json: /states/1/clip: cannot load clip: walk: cannot open the file"},
        ErrorCase{
            "DuplicateState",
            CONTROLLER(
                R"("states": [{"name": "Idle", "clip": "idle"}, {"name": "Idle", "clip": "run"}], "defaultState": "Idle")"),
            "assets/animation/controllers/Hero.json: /states/1/name: state \"Idle\" is declared twice"},
        ErrorCase{"StateNamedAny", CONTROLLER(R"("states": [{"name": "*", "clip": "idle"}], "defaultState": "*")"),
                  "assets/animation/controllers/Hero.json: /states/0/name: \"*\" means any state in transitions and "
                  "cannot name a state"},
        ErrorCase{"NegativeSpeed",
                  CONTROLLER(R"("states": [{"name": "Idle", "clip": "idle", "speed": -1}], "defaultState": "Idle")"),
                  "assets/animation/controllers/Hero.json: /states/0/speed: speed must be 0 or more"},
        ErrorCase{"UnknownParameterType",
                  CONTROLLER(R"("parameters": [{"name": "Go", "type": "int"}], )" STATES R"("transitions": [])"),
                  "assets/animation/controllers/Hero.json: /parameters/0/type: expected \"bool\" or \"trigger\", got "
                  "\"int\""},
        ErrorCase{"TriggerWithDefault",
                  CONTROLLER(R"("parameters": [{"name": "Go", "type": "trigger", "default": true}], )" STATES
                             R"("transitions": [])"),
                  "assets/animation/controllers/Hero.json: /parameters/0/default: a trigger has no default (it starts "
                  "unset)"},
        ErrorCase{
            "DuplicateParameter",
            CONTROLLER(R"("parameters": [{"name": "Go", "type": "bool"}, {"name": "Go", "type": "trigger"}], )" STATES
                       R"("transitions": [])"),
            "assets/animation/controllers/Hero.json: /parameters/1/name: parameter \"Go\" is declared twice"},
        ErrorCase{"UnknownTargetState", WITH_TRANSITION(R"({"from": "Idle", "to": "Jump", "hasExitTime": true})"),
                  "assets/animation/controllers/Hero.json: /transitions/0/to: unknown state \"Jump\""},
        ErrorCase{"UnknownSourceState", WITH_TRANSITION(R"({"from": "Walk", "to": "Run", "hasExitTime": true})"),
                  "assets/animation/controllers/Hero.json: /transitions/0/from: unknown state \"Walk\""},
        ErrorCase{"UnknownConditionParameter",
                  WITH_TRANSITION(R"({"from": "Idle", "to": "Run", "conditions": [{"parameter": "Jump"}]})"),
                  "assets/animation/controllers/Hero.json: /transitions/0/conditions/0/parameter: unknown parameter "
                  "\"Jump\""},
        ErrorCase{"BoolConditionWithoutEquals",
                  WITH_TRANSITION(R"({"from": "Idle", "to": "Run", "conditions": [{"parameter": "Tired"}]})"),
                  "assets/animation/controllers/Hero.json: /transitions/0/conditions/0/equals: missing required field"},
        ErrorCase{
            "TriggerConditionWithEquals",
            WITH_TRANSITION(R"({"from": "Idle", "to": "Run", "conditions": [{"parameter": "Go", "equals": false}]})"),
            "assets/animation/controllers/Hero.json: /transitions/0/conditions/0/equals: a trigger condition holds "
            "while the trigger is set and takes no \"equals\""},
        ErrorCase{"TransitionThatWouldFireAtOnce",
                  WITH_TRANSITION(R"({"from": "Idle", "to": "Run", "conditions": []})"),
                  "assets/animation/controllers/Hero.json: /transitions/0: a transition needs conditions or "
                  "\"hasExitTime\": true, or it would fire at once"},
        ErrorCase{"UnknownTransitionField",
                  WITH_TRANSITION(R"({"from": "Idle", "to": "Run", "hasExitTime": true, "duration": 0.2})"),
                  "assets/animation/controllers/Hero.json: /transitions/0/duration: unknown field"}),
    [](const testing::TestParamInfo<ErrorCase>& testCase) { return testCase.param.name; });

}  // namespace
}  // namespace sw
