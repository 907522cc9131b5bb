#pragma once
#include <string>
#include <vector>

#include "platform/animation/sinks.h"
#include "platform/core/math.h"

namespace sw {

template <typename Value>
struct Keyframe {
  float time = 0;
  Value value{};
};

// Keys are sorted by strictly increasing time (the loader guarantees it). Sampling holds the first
// value before the first key and the last value after the last key.
template <typename Value>
using KeyframeList = std::vector<Keyframe<Value>>;

// Everything a clip drives on one child object, found by its path below the animated object.
struct ObjectTrack {
  std::string path;
  KeyframeList<Vec3> position;
  KeyframeList<Quat> rotation;  // slerp between keys
  KeyframeList<Vec3> scale;
};

struct ClipEvent {
  float time = 0;
  std::string operation;
};

struct Clip {
  std::string name;
  float length = 1;  // seconds, > 0
  bool loop = false;
  std::vector<ObjectTrack> tracks;  // one per path
  std::vector<ClipEvent> events;    // sorted by time, each within [0, length]
};

// Linear interpolation (slerp for rotations) at `time` seconds into the clip.
LocalPose sampleTrack(const ObjectTrack& track, float time);

}  // namespace sw
