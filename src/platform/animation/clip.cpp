/*
 * Samples the position, rotation and scale of a track independently, so each channel may have its
 * own key times, and one without keys yields nullopt instead of a default value.
 */
#include "platform/animation/clip.h"

#include <algorithm>

namespace sw {
namespace {

Vec3 interpolate(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }
Quat interpolate(const Quat& a, const Quat& b, float t) { return glm::slerp(a, b, t); }

template <typename Value>
std::optional<Value> sample(const KeyframeList<Value>& keys, float time) {
  if (keys.empty()) return std::nullopt;
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // The two early returns leave `time` strictly between the first and last key, so both neighbours
  // exist. Keys at 1 and 3 sampled at 1.5 give t = 0.25.
  auto next = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const Keyframe<Value>& key) { return t < key.time; });
  auto previous = next - 1;
  float t = (time - previous->time) / (next->time - previous->time);
  return interpolate(previous->value, next->value, t);
}

}  // namespace

LocalPose sampleTrack(const ObjectTrack& track, float time) {
  return {sample(track.position, time), sample(track.rotation, time), sample(track.scale, time)};
}

}  // namespace sw
