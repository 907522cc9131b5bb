#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/physics/physics_world.h"

namespace sw {

// One contact seen in a step, with `a` the collider created first.
struct ContactSample {
  ColliderHandle a, b;
  std::uint64_t orderA = 0, orderB = 0;
  float distance = 0.0f;  // negative when penetrating
  Vec3 point{0.0f};
  Vec3 normal{0.0f};  // from b towards a
  bool trigger = false;
  bool aIsTrigger = false;
};

// Turns each step's contacts into begin events. A pair begins when it first really touches
// (distance <= 0) and stays touching while Bullet keeps any contact point for it, so a resting pair
// jittering around zero distance does not begin again.
class ContactTracker {
public:
  void add(const ContactSample& sample) { samples_.push_back(sample); }
  void finishStep(std::vector<CollisionBegin>& collisions, std::vector<TriggerBegin>& triggers);
  // Ends the collider's pairs without events, so touching again after re-enabling begins anew.
  void forget(std::uint64_t order);

private:
  using Key = std::pair<std::uint64_t, std::uint64_t>;
  std::vector<ContactSample> samples_;
  std::vector<Key> touching_;  // sorted
  std::vector<Key> nextTouching_;
};

}  // namespace sw
