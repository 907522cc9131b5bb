/*
 * Builds a clip from JSON, checking each field as it is read and throwing at the first bad one, so
 * no partial clip is returned. The clip length is read before tracks and events because their
 * times are checked against it. The file lists one entry per animated property, and entries with
 * the same path are merged into one ObjectTrack, whatever their order. Keys must already be in
 * time order, while events may come in any order and are sorted at the end.
 */
#include "platform/animation/clip_loader.h"

#include <algorithm>
#include <map>
#include <utility>

namespace sw {
namespace {

enum class Channel { Position, Rotation, Scale };

Channel readChannel(const JsonCursor& cursor) {
  std::string name = cursor.string();
  if (name == "position") return Channel::Position;
  if (name == "rotation") return Channel::Rotation;
  if (name == "scale") return Channel::Scale;
  cursor.fail("expected \"position\", \"rotation\" or \"scale\", got \"" + name + "\"");
}

// "" or names joined by single slashes, like "Body/ArmR".
std::string readPath(const JsonCursor& cursor) {
  std::string path = cursor.string();
  // Returns before the slash checks because front() and back() need a non-empty string.
  if (path.empty()) return path;
  bool badSlash = path.front() == '/' || path.back() == '/' || path.find("//") != std::string::npos;
  if (badSlash)
    cursor.fail("expected a child path like \"Body/ArmR\" (\"\" for the object itself), got \"" + path + "\"");
  return path;
}

Vec3 readVec3(const JsonCursor& cursor) {
  std::vector<float> v = cursor.numbers();
  if (v.size() != 3) cursor.fail("expected 3 numbers [x, y, z]");
  return {v[0], v[1], v[2]};
}

// Three numbers are Euler degrees; four are a quaternion [x, y, z, w].
Quat readRotation(const JsonCursor& cursor) {
  std::vector<float> v = cursor.numbers();
  if (v.size() == 3) return quatFromEuler({v[0], v[1], v[2]});
  if (v.size() != 4) cursor.fail("expected Euler degrees [x, y, z] or a quaternion [x, y, z, w]");
  // The file puts w last, but the constructor takes it first.
  Quat q(v[3], v[0], v[1], v[2]);
  float length = glm::length(q);
  // Checked before the division below, which scales the quaternion to unit length: [0, 0, 0, 2]
  // becomes [0, 0, 0, 1].
  if (!(length > 1e-6f)) cursor.fail("quaternion has zero length");
  return q / length;
}

float readTime(const JsonCursor& cursor, float length) {
  float time = cursor.number();
  // Both ends are allowed, so a key or event may sit exactly at 0 or at the clip length.
  if (time < 0 || time > length)
    cursor.fail("time " + formatNumber(time) + " is outside the clip (0 to " + formatNumber(length) + ")");
  return time;
}

template <typename Value, typename ReadValue>
KeyframeList<Value> readKeys(const JsonCursor& cursor, float length, ReadValue readValue) {
  KeyframeList<Value> keys;
  for (const JsonCursor& key : cursor.elements()) {
    key.expectFields({"time", "value"});
    JsonCursor time = key.field("time");
    Keyframe<Value> keyframe{readTime(time, length), readValue(key.field("value"))};
    // Equal times are refused too, since sampling divides by the gap between neighbouring keys.
    if (!keys.empty() && keyframe.time <= keys.back().time)
      time.fail("keys must have increasing times, but " + formatNumber(keyframe.time) + " follows " +
                formatNumber(keys.back().time));
    keys.push_back(keyframe);
  }
  // An empty list would look the same as a channel that the clip does not animate.
  if (keys.empty()) cursor.fail("a track needs at least one key");
  return keys;
}

void readTrack(const JsonCursor& cursor, float length, std::vector<ObjectTrack>& tracks,
               std::map<std::pair<std::string, Channel>, std::string>& seen) {
  cursor.expectFields({"path", "property", "keys"});
  std::string path = readPath(cursor.field("path"));
  JsonCursor property = cursor.field("property");
  Channel channel = readChannel(property);
  // The map keeps the pointer of the first entry for each path and channel, so a second "position"
  // for "Body" can report where the first one is, such as /tracks/0.
  auto [previous, isNew] = seen.try_emplace({path, channel}, cursor.pointer());
  if (!isNew)
    property.fail("\"" + property.string() + "\" of path \"" + path + "\" is already animated by " + previous->second);

  // A position entry and a rotation entry for "Body" fill two channels of the same ObjectTrack,
  // which keeps the list at one track per path.
  auto track = std::find_if(tracks.begin(), tracks.end(), [&](const ObjectTrack& t) { return t.path == path; });
  if (track == tracks.end()) track = tracks.insert(tracks.end(), ObjectTrack{path, {}, {}, {}});
  JsonCursor keys = cursor.field("keys");
  switch (channel) {
    case Channel::Position: track->position = readKeys<Vec3>(keys, length, readVec3); break;
    case Channel::Rotation: track->rotation = readKeys<Quat>(keys, length, readRotation); break;
    case Channel::Scale: track->scale = readKeys<Vec3>(keys, length, readVec3); break;
  }
}

ClipEvent readEvent(const JsonCursor& cursor, float length) {
  cursor.expectFields({"time", "operation"});
  ClipEvent event{readTime(cursor.field("time"), length), cursor.field("operation").string()};
  if (event.operation.empty()) cursor.field("operation").fail("expected an operation name");
  return event;
}

}  // namespace

Clip parseClip(std::string_view text, const std::string& file) {
  nlohmann::json document = JsonCursor::parse(text, file);
  JsonCursor root(document, file);
  root.expectFields({"name", "length", "loop", "tracks", "events"});

  Clip clip;
  clip.name = root.field("name").string();
  JsonCursor length = root.field("length");
  clip.length = length.number();
  if (!(clip.length > 0)) length.fail("the clip length must be greater than 0");
  if (auto loop = root.optionalField("loop")) clip.loop = loop->boolean();

  if (auto tracks = root.optionalField("tracks")) {
    std::map<std::pair<std::string, Channel>, std::string> seen;
    for (const JsonCursor& track : tracks->elements()) readTrack(track, clip.length, clip.tracks, seen);
  }
  if (auto events = root.optionalField("events")) {
    for (const JsonCursor& event : events->elements()) clip.events.push_back(readEvent(event, clip.length));
    // Playback stops scanning at the first event past its range, so the list must be sorted. The
    // stable sort keeps events with equal times in file order, which is then the order they fire
    // in.
    std::stable_sort(clip.events.begin(), clip.events.end(),
                     [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
  }
  return clip;
}

}  // namespace sw
