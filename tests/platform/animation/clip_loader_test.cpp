/*
 * Feeds JSON text to parseClip and checks either the Clip it returns or the exact message of the
 * AnimationLoadError it throws. Good input shows how tracks are merged by path, events sorted and
 * rotations converted. Bad input runs through one parameterised test, where each case pairs a text
 * with its whole message: file, position within the JSON and problem. Two further tests cover text
 * that the JSON parser itself rejects, whose messages take another form.
 */
#include "platform/animation/clip_loader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "approx.h"

namespace sw {
namespace {

// The JSON text is handed over directly, and this path serves as the prefix expected in the error
// messages.
const std::string file = "assets/animation/clips/Run.json";

// The input is deliberately out of order: the two Body/Arm channels are separated by another
// track, and the earliest event is listed second.
TEST(ParseClip, ReadsTracksByPathEventsInTimeOrderAndBothRotationForms) {
  Clip clip = parseClip(R"({
    "name": "Run", "length": 2, "loop": true,
    "tracks": [
      {"path": "Body/Arm", "property": "position", "keys": [{"time": 0, "value": [1, 2, 3]}]},
      {"path": "", "property": "scale", "keys": [{"time": 0, "value": [1, 1, 1]}, {"time": 2, "value": [2, 2, 2]}]},
      {"path": "Body/Arm", "property": "rotation",
       "keys": [{"time": 0, "value": [0, 90, 0]}, {"time": 1, "value": [0, 0, 0, 2]}]}
    ],
    "events": [{"time": 1.5, "operation": "Late"}, {"time": 0.5, "operation": "Early"}, {"time": 1.5, "operation": "Late2"}]
  })",
                        file);
  EXPECT_EQ(clip.name, "Run");
  EXPECT_FLOAT_EQ(clip.length, 2.0f);
  EXPECT_TRUE(clip.loop);
  // Three entries give two tracks, since both Body/Arm entries fill channels of one ObjectTrack.
  // The result keeps the order in which the paths first appear.
  ASSERT_EQ(clip.tracks.size(), 2u);
  const ObjectTrack& arm = clip.tracks[0];
  EXPECT_EQ(arm.path, "Body/Arm");
  ASSERT_EQ(arm.position.size(), 1u);
  EXPECT_THAT(arm.position[0].value, ApproxEq(Vec3(1, 2, 3)));
  ASSERT_EQ(arm.rotation.size(), 2u);
  // Three numbers are Euler angles in degrees, four are a quaternion. The absolute value is taken
  // because q and -q are the same rotation.
  EXPECT_NEAR(std::abs(glm::dot(arm.rotation[0].value, quatFromEuler({0, 90, 0}))), 1.0f, 1e-6f);
  // The file puts w last while the Quat constructor takes it first. [0, 0, 0, 2] has length 2 and
  // is scaled to the identity (1, 0, 0, 0).
  EXPECT_NEAR(std::abs(glm::dot(arm.rotation[1].value, Quat(1, 0, 0, 0))), 1.0f, 1e-6f) << "normalised [x, y, z, w]";
  EXPECT_TRUE(arm.scale.empty());
  // An empty path is kept as it is and stands for the animated object itself.
  EXPECT_EQ(clip.tracks[1].path, "");
  EXPECT_EQ(clip.tracks[1].scale.size(), 2u);
  ASSERT_EQ(clip.events.size(), 3u);
  // Sorting by time moves 0.5 to the front. The two events at 1.5 need a stable sort to stay in
  // file order, because that is the order they fire in.
  EXPECT_EQ(clip.events[0].operation, "Early");
  EXPECT_EQ(clip.events[1].operation, "Late") << "equal times keep file order";
  EXPECT_EQ(clip.events[2].operation, "Late2");
}

TEST(ParseClip, OptionalFieldsDefault) {
  // Name and length are the only fields given here; a clip without tracks or events is valid.
  Clip clip = parseClip(R"({"name": "Still", "length": 0.5})", file);
  EXPECT_FALSE(clip.loop);
  EXPECT_TRUE(clip.tracks.empty());
  EXPECT_TRUE(clip.events.empty());
}

struct ErrorCase {
  // Becomes part of the generated test name, so it has to be unique and consist of letters and
  // digits.
  const char* name;
  const char* text;
  // The complete message, not a fragment of it.
  const char* error;
};

class ClipErrorTest : public testing::TestWithParam<ErrorCase> {};

TEST_P(ClipErrorTest, NamesFileFieldAndProblem) {
  try {
    parseClip(GetParam().text, file);
    // FAIL returns from the test when nothing was thrown, so bad input that gets accepted can't
    // pass silently.
    FAIL() << "accepted a bad clip";
  } catch (const AnimationLoadError& error) {
    // Turning one side into a std::string makes this compare the characters; two plain char
    // pointers would be compared by address.
    EXPECT_EQ(error.what(), std::string(GetParam().error));
  }
}

// Builds its text by joining adjacent string literals, so the argument must be a literal itself.
// Path and property are fixed, which means that two uses in one clip name the same channel; the
// DuplicateChannel case relies on this.
#define TRACK(keys) R"({"path": "A", "property": "position", "keys": )" keys "}"
// The length is fixed at 1, so times from 0 to 1 are valid in the cases built with it.
#define CLIP(body) R"({"name": "Run", "length": 1, )" body "}"

// The numbers in a position are zero-based: KeyTimeNotNumber puts its bad key into the third track
// and expects /tracks/2. Several cases also pin the order of the checks. UnknownProperty, BadPath
// and the second track of DuplicateChannel have empty key lists, yet expect their own error and
// not the one about missing keys. KeysOutOfOrder repeats 0.5 to show that equal key times are
// refused, although events may share a time.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClipErrorTest,
    testing::Values(
        ErrorCase{"NotAnObject", "[1, 2]", "assets/animation/clips/Run.json: (root): expected an object"},
        ErrorCase{"MissingLength", R"({"name": "Run"})",
                  "assets/animation/clips/Run.json: /length: missing required field"},
        ErrorCase{"UnknownField", R"({"name": "Run", "length": 1, "lenght": 2})",
                  "assets/animation/clips/Run.json: /lenght: unknown field"},
        ErrorCase{"LengthNotPositive", R"({"name": "Run", "length": 0})",
                  "assets/animation/clips/Run.json: /length: the clip length must be greater than 0"},
        ErrorCase{"LoopNotBool", R"({"name": "Run", "length": 1, "loop": "yes"})",
                  "assets/animation/clips/Run.json: /loop: expected true or false"},
        ErrorCase{"KeyTimeNotNumber",
                  CLIP(R"("tracks": [{"path": "C", "property": "rotation", "keys": [{"time": 0, "value": [0, 0, 0]}]},)"
                       R"({"path": "B", "property": "scale", "keys": [{"time": 0, "value": [0, 0, 0]}]},)" TRACK(
                           R"([{"time": "0", "value": [0, 0, 0]}])") "]"),
                  "assets/animation/clips/Run.json: /tracks/2/keys/0/time: expected a number"},
        ErrorCase{"KeyOutsideClip", CLIP(R"("tracks": [)" TRACK(R"([{"time": 1.5, "value": [0, 0, 0]}])") "]"),
                  "assets/animation/clips/Run.json: /tracks/0/keys/0/time: time 1.5 is outside the clip (0 to 1)"},
        ErrorCase{"KeysOutOfOrder",
                  CLIP(R"("tracks": [)" TRACK(
                      R"([{"time": 0.5, "value": [0, 0, 0]}, {"time": 0.5, "value": [1, 0, 0]}])") "]"),
                  "assets/animation/clips/Run.json: /tracks/0/keys/1/time: keys must have increasing times, but 0.5 "
                  "follows 0.5"},
        ErrorCase{"NoKeys", CLIP(R"("tracks": [)" TRACK("[]") "]"),
                  "assets/animation/clips/Run.json: /tracks/0/keys: a track needs at least one key"},
        ErrorCase{"KeyMissingValue", CLIP(R"("tracks": [)" TRACK(R"([{"time": 0}])") "]"),
                  "assets/animation/clips/Run.json: /tracks/0/keys/0/value: missing required field"},
        ErrorCase{"PositionNeedsThreeNumbers", CLIP(R"("tracks": [)" TRACK(R"([{"time": 0, "value": [0, 0]}])") "]"),
                  "assets/animation/clips/Run.json: /tracks/0/keys/0/value: expected 3 numbers [x, y, z]"},
        ErrorCase{"ValueElementNotNumber", CLIP(R"("tracks": [)" TRACK(R"([{"time": 0, "value": [0, null, 0]}])") "]"),
                  "assets/animation/clips/Run.json: /tracks/0/keys/0/value/1: expected a number"},
        ErrorCase{"RotationSize",
                  CLIP(R"("tracks": [{"path": "A", "property": "rotation", "keys": [{"time": 0, "value": [0, 0]}]}])"),
                  "assets/animation/clips/Run.json: /tracks/0/keys/0/value: expected Euler degrees [x, y, z] or a "
                  "quaternion [x, y, z, w]"},
        ErrorCase{
            "ZeroQuaternion",
            CLIP(R"("tracks": [{"path": "A", "property": "rotation", "keys": [{"time": 0, "value": [0, 0, 0, 0]}]}])"),
            "assets/animation/clips/Run.json: /tracks/0/keys/0/value: quaternion has zero length"},
        ErrorCase{"UnknownProperty", CLIP(R"("tracks": [{"path": "A", "property": "colour", "keys": []}])"),
                  "assets/animation/clips/Run.json: /tracks/0/property: expected \"position\", \"rotation\" or "
                  "\"scale\", got \"colour\""},
        ErrorCase{"BadPath", CLIP(R"("tracks": [{"path": "Body//Arm", "property": "scale", "keys": []}])"),
                  "assets/animation/clips/Run.json: /tracks/0/path: expected a child path like \"Body/ArmR\" (\"\" for "
                  "the object itself), got \"Body//Arm\""},
        ErrorCase{"DuplicateChannel",
                  CLIP(R"("tracks": [)" TRACK(R"([{"time": 0, "value": [0, 0, 0]}])") "," TRACK(R"([])") "]"),
                  "assets/animation/clips/Run.json: /tracks/1/property: \"position\" of path \"A\" is already animated "
                  "by /tracks/0"},
        ErrorCase{"UnknownKeyField",
                  CLIP(R"("tracks": [)" TRACK(R"([{"time": 0, "value": [0, 0, 0], "ease": 1}])") "]"),
                  "assets/animation/clips/Run.json: /tracks/0/keys/0/ease: unknown field"},
        ErrorCase{"EventWithoutOperation", CLIP(R"("events": [{"time": 0.2, "operation": ""}])"),
                  "assets/animation/clips/Run.json: /events/0/operation: expected an operation name"},
        ErrorCase{"EventOutsideClip", CLIP(R"("events": [{"time": -0.25, "operation": "Hit"}])"),
                  "assets/animation/clips/Run.json: /events/0/time: time -0.25 is outside the clip (0 to 1)"},
        ErrorCase{"EventsNotArray", CLIP(R"("events": {"time": 0})"),
                  "assets/animation/clips/Run.json: /events: expected an array"}),
    [](const testing::TestParamInfo<ErrorCase>& testCase) { return testCase.param.name; });

TEST(ParseClip, SyntaxErrorNamesFileAndPosition) {
  try {
    // The value of length is missing on the third line of the text, which is the line the message
    // must give.
    parseClip("{\n  \"name\": \"Run\",\n  \"length\": }", file);
    FAIL() << "accepted broken JSON";
  } catch (const AnimationLoadError& error) {
    // Only the start and the line number are compared, so the rest may keep the JSON parser's own
    // wording.
    EXPECT_THAT(error.what(), testing::StartsWith("assets/animation/clips/Run.json: invalid JSON: "));
    EXPECT_THAT(error.what(), testing::HasSubstr("line 3"));
  }
}

TEST(ParseClip, NumberTooLargeNamesFileAndField) {
  try {
    // Both events also lack their operation, but the overflow is the error expected: the number is
    // refused while the text is parsed, before any field is checked. 1e999 is beyond the range of
    // a double as well.
    parseClip(R"({"name": "Run", "length": 1, "events": [{"time": 0.5}, {"time": 1e999}]})", file);
    FAIL() << "accepted a number no float holds";
  } catch (const AnimationLoadError& error) {
    EXPECT_THAT(error.what(), testing::StartsWith("assets/animation/clips/Run.json: invalid JSON: "));
    // The parser writes the position without a leading slash, unlike the messages of the field
    // checks. Index 1 is the second event.
    EXPECT_THAT(error.what(), testing::HasSubstr("\"events/1/time\": number overflow"));
  }
}

}  // namespace
}  // namespace sw
