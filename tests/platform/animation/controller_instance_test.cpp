/*
 * Steps ControllerInstance by hand, without an engine, and checks the states it enters, the events
 * it fires and the poses it writes. Controllers are parsed from JSON text whose clip names are
 * looked up in a small map, so a test decides length, looping and marks. The run helper feeds a
 * list of time steps and numbers the updates, and RecordingSinks stores each event as
 * operation@update. Expected results therefore depend on one order within an update: a transition
 * is taken first, then the whole step is played in the state that is now current.
 */
#include "platform/animation/controller_instance.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "approx.h"
#include "platform/animation/controller_loader.h"
#include "platform/core/log.h"
#include "recording_sinks.h"

namespace sw {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

// The clip has no tracks, which is enough for tests that look at states, time and events.
std::shared_ptr<const Clip> makeClip(float length, bool loop, std::vector<ClipEvent> events = {}) {
  auto clip = std::make_shared<Clip>();
  clip->name = "Test";
  clip->length = length;
  clip->loop = loop;
  clip->events = std::move(events);
  return clip;
}

// Controller from JSON text; states name their clips by keys of `clips`.
std::shared_ptr<const ControllerDefinition> makeController(std::string_view json,
                                                           std::map<std::string, std::shared_ptr<const Clip>> clips) {
  // at() throws for a name that isn't in the map, so a misspelt clip fails the test at once. The
  // lambda refers to the local map and is only valid until this function returns.
  auto resolve = [&](const std::string& path) { return clips.at(path); };
  return std::make_shared<const ControllerDefinition>(parseController(json, "test.json", resolve));
}

// Updates with each step in turn, numbering the updates for the recorded events.
void run(ControllerInstance& instance, test::RecordingSinks& sinks, const std::vector<float>& steps) {
  for (float dt : steps) {
    instance.update(dt, sinks, sinks);
    // Counting after the update makes the first one number 0.
    ++sinks.updateIndex;
  }
}

struct EventCase {
  const char* name;
  float length;
  bool loop;
  float speed;
  std::vector<ClipEvent> events;
  std::vector<float> steps;
  std::vector<std::string> expected;  // "operation@update"
};

class EventFiringTest : public testing::TestWithParam<EventCase> {};

TEST_P(EventFiringTest, FiresOncePerRunAtTheMarks) {
  const EventCase& c = GetParam();
  // std::to_string writes 2 as 2.000000, which is a valid JSON number, so the speed passes through
  // the parser like one from a file.
  std::string json = R"({"name": "One", "states": [{"name": "S", "clip": "c", "speed": )" + std::to_string(c.speed) +
                     R"(}], "defaultState": "S"})";
  ControllerInstance instance(makeController(json, {{"c", makeClip(c.length, c.loop, c.events)}}));
  test::RecordingSinks sinks;
  run(instance, sinks, c.steps);
  EXPECT_THAT(sinks.events, ElementsAreArray(c.expected));
}

// 20 steps of 1/16 s make 1.25 s. That runs past the end of a 1 s clip, so the case using it also
// covers updates after the end.
const std::vector<float> sixteenths(20, 0.0625f);

// SpeedScalesTime: each 0.2 s step plays 0.4 s, so the clip stands at 0.4 and then 0.8, and the
// mark at 0.5 fires in update 1. LoopMarkAtZero: 0.25 s steps reach the 0.5 s wraps in updates 1
// and 3, besides the start in update 0. LoopSmallSteps: the mark comes at 0.2 and 0.7 s; the steps
// reach 0.25 in update 1 and 0.75 in update 5. LoopStepSpanningCycles: 1.2 s stops between A at
// 1.1 and B at 1.3, so the last B is left for update 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, EventFiringTest,
    testing::Values(
        // 0.3 is passed by the 5th step (0.25 -> 0.3125); clamped at the end it never fires again.
        EventCase{"SmallSteps", 1.0f, false, 1.0f, {{0.3f, "Hit"}}, sixteenths, {"Hit@4"}},
        EventCase{"SpeedScalesTime", 1.0f, false, 2.0f, {{0.5f, "Hit"}}, {0.2f, 0.2f, 0.2f}, {"Hit@1"}},
        EventCase{"StepLongerThanClip", 0.5f, false, 1.0f, {{0.1f, "A"}, {0.3f, "B"}}, {2.0f, 2.0f}, {"A@0", "B@0"}},
        EventCase{"MarkAtEndOfClip", 0.5f, false, 1.0f, {{0.5f, "End"}}, {0.25f, 0.25f, 0.25f}, {"End@1"}},
        EventCase{
            "MarkAtZeroFiresOnFirstUpdate", 1.0f, false, 1.0f, {{0.0f, "Start"}}, {0.0f, 0.1f, 5.0f}, {"Start@0"}},
        // Looping: every cycle is a run, so a mark at 0 fires at each wrap.
        EventCase{"LoopMarkAtZero",
                  0.5f,
                  true,
                  1.0f,
                  {{0.0f, "Start"}},
                  {0.25f, 0.25f, 0.25f, 0.25f, 0.25f},
                  {"Start@0", "Start@1", "Start@3"}},
        EventCase{"LoopSmallSteps",
                  0.5f,
                  true,
                  1.0f,
                  {{0.2f, "Step"}},
                  {0.125f, 0.125f, 0.125f, 0.125f, 0.125f, 0.125f},
                  {"Step@1", "Step@5"}},
        // One step of 1.2 s spans two whole 0.5 s cycles and part of a third: once per cycle, in order.
        EventCase{"LoopStepSpanningCycles",
                  0.5f,
                  true,
                  1.0f,
                  {{0.1f, "A"}, {0.3f, "B"}},
                  {1.2f, 0.1f},
                  {"A@0", "B@0", "A@0", "B@0", "A@0", "B@1"}}),
    [](const testing::TestParamInfo<EventCase>& testCase) { return testCase.param.name; });

// A trigger condition needs no "equals". No transition tests Done; it provides a bool parameter
// for the test of wrong parameter types. The way back has no conditions and depends on the clip
// end alone.
constexpr std::string_view swingController = R"({
  "name": "Hammer",
  "parameters": [{"name": "Swing", "type": "trigger"}, {"name": "Done", "type": "bool"}],
  "states": [{"name": "Idle", "clip": "idle"}, {"name": "Swing", "clip": "swing"}],
  "defaultState": "Idle",
  "transitions": [
    {"from": "Idle", "to": "Swing", "conditions": [{"parameter": "Swing"}]},
    {"from": "Swing", "to": "Idle", "hasExitTime": true}
  ]
})";

class SwingControllerTest : public testing::Test {
protected:
  // Idle loops for 1 s without marks, so each recorded Hit comes from the 0.5 s swing.
  ControllerInstance instance{makeController(
      swingController, {{"idle", makeClip(1.0f, true)}, {"swing", makeClip(0.5f, false, {{0.25f, "Hit"}})}})};
  test::RecordingSinks sinks;
};

TEST_F(SwingControllerTest, TriggerSetTwiceFiresOneTransitionAndIsConsumed) {
  instance.setTrigger("Swing");
  instance.setTrigger("Swing");
  // The trigger is consumed and the 0.125 s are already played in Swing, so the Hit mark at 0.25 s
  // is reached in the next update, number 1.
  run(instance, sinks, {0.125f});
  EXPECT_EQ(instance.currentState(), "Swing");
  EXPECT_FALSE(instance.isTriggerSet("Swing"));

  run(instance, sinks, {0.125f, 0.125f, 0.125f});  // reaches the clip end
  // One second in eight steps is long enough for a second swing to start and record another Hit,
  // if one were still pending.
  run(instance, sinks, std::vector<float>(8, 0.125f));
  EXPECT_EQ(instance.currentState(), "Idle") << "the second set must not start another swing";
  EXPECT_THAT(sinks.events, ElementsAre("Hit@1"));
}

TEST_F(SwingControllerTest, ExitAtEndWaitsForTheClipEnd) {
  instance.setTrigger("Swing");
  // The step of 0 enters Swing without using any time. The other three add 0.375 s, which is 0.75
  // of the 0.5 s clip.
  run(instance, sinks, {0.0f, 0.125f, 0.125f, 0.125f});
  EXPECT_EQ(instance.currentState(), "Swing");
  EXPECT_FLOAT_EQ(instance.normalisedTime(), 0.75f);
  run(instance, sinks, {0.125f});
  EXPECT_EQ(instance.currentState(), "Swing") << "the end is reached during this update";
  EXPECT_FLOAT_EQ(instance.normalisedTime(), 1.0f);
  run(instance, sinks, {0.125f});
  EXPECT_EQ(instance.currentState(), "Idle");
  // The whole step counts for the new state: 0.125 s of the 1 s Idle clip. The time of the swing
  // is not carried over.
  EXPECT_FLOAT_EQ(instance.normalisedTime(), 0.125f);
}

TEST_F(SwingControllerTest, UnconsumedTriggerStaysSetAndReentryStartsANewRun) {
  instance.setTrigger("Swing");
  run(instance, sinks, {0.125f});
  instance.setTrigger("Swing");  // no transition out of Swing tests it
  // 0.125 + 0.5 s would pass the end, so the time stops at 0.5 s; the Hit mark is passed on the
  // way, in update 1.
  run(instance, sinks, {0.5f});
  EXPECT_TRUE(instance.isTriggerSet("Swing"));
  run(instance, sinks, {0.125f});  // back to Idle
  // 0.375 s into the new swing passes 0.25 s, so the mark fires again in update 3. Re-entering the
  // state makes its marks due once more.
  run(instance, sinks, {0.375f});  // the kept trigger starts the second swing
  EXPECT_EQ(instance.currentState(), "Swing");
  EXPECT_FALSE(instance.isTriggerSet("Swing"));
  EXPECT_THAT(sinks.events, ElementsAre("Hit@1", "Hit@3"));
}

TEST_F(SwingControllerTest, ResetTriggerCancelsIt) {
  instance.setTrigger("Swing");
  instance.resetTrigger("Swing");
  run(instance, sinks, {0.125f});
  EXPECT_EQ(instance.currentState(), "Idle");
}

TEST_F(SwingControllerTest, WrongParameterNamesOrTypesAreLoggedAndIgnored) {
  log::Capture capture;
  // Done exists but is a bool, Swing exists but is a trigger, and Missing doesn't exist. Each call
  // must change nothing.
  instance.setTrigger("Done");
  instance.setBool("Swing", true);
  instance.setBool("Missing", true);
  // Reading an unknown parameter gives false instead of failing.
  EXPECT_FALSE(instance.getBool("Missing"));
  EXPECT_TRUE(capture.contains("animation controller 'Hammer': no trigger parameter 'Done'"));
  EXPECT_TRUE(capture.contains("animation controller 'Hammer': no bool parameter 'Swing'"));
  EXPECT_TRUE(capture.contains("no bool parameter 'Missing'"));
  // Had setBool written to the trigger in spite of its type, Swing would now be set.
  EXPECT_FALSE(instance.isTriggerSet("Swing"));
  EXPECT_FALSE(instance.getBool("Done"));
}

TEST(ControllerInstance, FlagConditionsAndAnyStatePriority) {
  // The "*" transition is listed after Run -> Idle, so its priority can't come from the file
  // order. Grounded is the only parameter that starts as true.
  auto definition = makeController(R"({
    "name": "Runner",
    "parameters": [{"name": "Running", "type": "bool"}, {"name": "Fallen", "type": "bool"},
                   {"name": "Grounded", "type": "bool", "default": true}],
    "states": [{"name": "Idle", "clip": "c"}, {"name": "Run", "clip": "c"}, {"name": "Fall", "clip": "c"}],
    "defaultState": "Idle",
    "transitions": [
      {"from": "Idle", "to": "Run", "conditions": [{"parameter": "Running", "equals": true},
                                                   {"parameter": "Grounded", "equals": true}]},
      {"from": "Run", "to": "Idle", "conditions": [{"parameter": "Running", "equals": false}]},
      {"from": "*", "to": "Fall", "conditions": [{"parameter": "Fallen", "equals": true}]},
      {"from": "Fall", "to": "Idle", "conditions": [{"parameter": "Fallen", "equals": false}]}
    ]
  })",
                                   {{"c", makeClip(1.0f, true)}});
  ControllerInstance instance(definition);
  test::RecordingSinks sinks;
  EXPECT_TRUE(instance.getBool("Grounded"));

  struct Step {
    std::vector<std::pair<const char*, bool>> flags;  // set before the update
    const char* expectedState;
  };
  // Flags keep their values from row to row, and each row names only what it changes. In the third
  // row Running is still true from the second, so setting Grounded completes the pair. In the
  // eighth row Fallen is still true, so Running has no effect.
  const Step steps[] = {
      {{{"Running", false}}, "Idle"},
      {{{"Grounded", false}, {"Running", true}}, "Idle"},  // both flags are needed
      {{{"Grounded", true}}, "Run"},
      {{{"Running", true}}, "Run"},
      {{{"Running", false}}, "Idle"},
      {{{"Running", true}}, "Run"},
      {{{"Running", false}, {"Fallen", true}}, "Fall"},  // any state comes before Run -> Idle
      {{{"Running", true}}, "Fall"},
      {{{"Fallen", false}}, "Idle"},
  };
  for (const Step& step : steps) {
    for (const auto& [flag, value] : step.flags) {
      instance.setBool(flag, value);
      // The new value can be read back at once, before any update has used it.
      EXPECT_EQ(instance.getBool(flag), value);
    }
    run(instance, sinks, {0.125f});
    // run has already advanced the index, so 1 is subtracted to name the update that was just
    // checked.
    EXPECT_EQ(instance.currentState(), step.expectedState) << "at update " << sinks.updateIndex - 1;
  }
}

TEST(ControllerInstance, AnyStateTransitionDoesNotRestartItsTarget) {
  auto definition = makeController(R"({
    "name": "Faller",
    "parameters": [{"name": "Fallen", "type": "bool"}],
    "states": [{"name": "Idle", "clip": "c"}, {"name": "Fall", "clip": "c"}],
    "defaultState": "Idle",
    "transitions": [{"from": "*", "to": "Fall", "conditions": [{"parameter": "Fallen", "equals": true}]}]
  })",
                                   {{"c", makeClip(1.0f, false)}});
  ControllerInstance instance(definition);
  test::RecordingSinks sinks;
  instance.setBool("Fallen", true);
  // Fallen stays true, so the condition of the "*" transition holds in each of these updates, also
  // while Fall is current.
  run(instance, sinks, {0.125f, 0.125f, 0.125f});
  EXPECT_EQ(instance.currentState(), "Fall");
  // Three steps of 0.125 s have added up in the 1 s clip. Entering Fall again on every update
  // would leave the time at 0.125.
  EXPECT_FLOAT_EQ(instance.normalisedTime(), 0.375f);
}

TEST(ControllerInstance, ExitTimeWithConditionOnLoopingClipWaitsForAFullCycle) {
  auto definition = makeController(R"({
    "name": "Loop",
    "parameters": [{"name": "Stop", "type": "bool"}],
    "states": [{"name": "Spin", "clip": "loop"}, {"name": "Rest", "clip": "loop"}],
    "defaultState": "Spin",
    "transitions": [{"from": "Spin", "to": "Rest", "hasExitTime": true,
                     "conditions": [{"parameter": "Stop", "equals": true}]}]
  })",
                                   {{"loop", makeClip(0.5f, true)}});
  ControllerInstance instance(definition);
  test::RecordingSinks sinks;
  instance.setBool("Stop", true);
  // The condition holds from the start, but 0.375 s is only 0.75 of the first cycle, so the exit
  // has to wait.
  run(instance, sinks, {0.25f, 0.125f});
  EXPECT_EQ(instance.currentState(), "Spin");
  EXPECT_FLOAT_EQ(instance.normalisedTime(), 0.75f);
  instance.setBool("Stop", false);
  run(instance, sinks, {0.5f, 0.25f});
  EXPECT_EQ(instance.currentState(), "Spin") << "past the end, but the condition is false";
  // 0.375 + 0.75 = 1.125 s, divided by the cycle of 0.5 s, is 2.25.
  EXPECT_FLOAT_EQ(instance.normalisedTime(), 2.25f) << "looping time counts completed cycles";
  instance.setBool("Stop", true);
  // A step of 0 is enough to take the transition. Once a cycle has been completed the exit is
  // open, and it doesn't wait for the next wrap when the condition turns true in mid-cycle.
  run(instance, sinks, {0.0f});
  EXPECT_EQ(instance.currentState(), "Rest");
}

TEST(ControllerInstance, WritesEveryTrackOnEveryUpdate) {
  auto clip = std::make_shared<Clip>();
  clip->length = 2.0f;
  // The three key lists of an ObjectTrack are position, rotation and scale, in that order. One
  // track has only position keys and the other only scale keys.
  clip->tracks = {ObjectTrack{"", {{0.0f, Vec3(0)}, {2.0f, Vec3(4, 0, 0)}}, {}, {}},
                  ObjectTrack{"Body/Arm", {}, {}, {{0.0f, Vec3(1)}, {1.0f, Vec3(3)}}}};
  ControllerInstance instance(
      makeController(R"({"name": "P", "states": [{"name": "S", "clip": "c"}], "defaultState": "S"})", {{"c", clip}}));
  test::RecordingSinks sinks;
  run(instance, sinks, {0.25f, 0.25f});
  // Two tracks in two updates make four calls, while the map holds one entry per path with the
  // latest pose.
  EXPECT_EQ(sinks.poseCalls, 4);
  ASSERT_EQ(sinks.poses.size(), 2u);
  // At 0.5 s position is a quarter of the way to 4, which is 1. Scale is halfway from 1 to 3,
  // which is 2, because its last key is at 1 s.
  EXPECT_THAT(*sinks.poses[""].position, ApproxEq(Vec3(1, 0, 0)));
  EXPECT_THAT(*sinks.poses["Body/Arm"].scale, ApproxEq(Vec3(2)));
  // A channel without keys is left out of the pose, so the receiver can tell "not animated" from a
  // value of zero.
  EXPECT_FALSE(sinks.poses["Body/Arm"].position);
}

}  // namespace
}  // namespace sw
