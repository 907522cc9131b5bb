#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/physics/physics_world.h"

class btManifoldPoint;

namespace sw {

// The deepest contact point of one collider pair in one of Bullet's manifolds, with `a` the
// collider created first.
struct ContactSample {
  ColliderHandle a, b;
  std::uint64_t orderA = 0, orderB = 0;
  float distance = 0.0f;  // negative when penetrating
  // Where and which way the pair touches is read from here only for a pair that begins, while the
  // step's manifolds still stand; `flipped` when Bullet's body 0 is `b`.
  const btManifoldPoint* point = nullptr;
  bool flipped = false;
  bool trigger = false;
  bool aIsTrigger = false;
};

// Turns each step's contacts into begin events. A pair begins when it first really touches
// (distance <= 0) and stays touching while Bullet keeps any contact point for it, so a resting pair
// jittering around zero distance does not begin again.
class ContactTracker {
public:
  void add(const ContactSample& sample) { samples_.push_back(sample); }
  // The deepest sample of each pair that begins this step, in the order of the pairs' creation.
  const std::vector<ContactSample>& finishStep();
  // Ends the collider's pairs without events, so touching again after re-enabling begins anew.
  void forget(std::uint64_t order);

private:
  using Key = std::pair<std::uint64_t, std::uint64_t>;
  std::vector<ContactSample> samples_;
  std::vector<ContactSample> begun_;
  std::vector<Key> touching_;  // sorted
  std::vector<Key> nextTouching_;
};

}  // namespace sw
