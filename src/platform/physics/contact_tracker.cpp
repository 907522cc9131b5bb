#include "platform/physics/contact_tracker.h"

#include <algorithm>

namespace sw {

void ContactTracker::finishStep(std::vector<CollisionBegin>& collisions, std::vector<TriggerBegin>& triggers) {
  collisions.clear();
  triggers.clear();
  // Deepest sample of each pair first.
  std::sort(samples_.begin(), samples_.end(), [](const ContactSample& l, const ContactSample& r) {
    if (l.orderA != r.orderA) return l.orderA < r.orderA;
    if (l.orderB != r.orderB) return l.orderB < r.orderB;
    return l.distance < r.distance;
  });
  nextTouching_.clear();
  for (std::size_t i = 0; i < samples_.size(); ++i) {
    const ContactSample& deepest = samples_[i];
    const Key key{deepest.orderA, deepest.orderB};
    while (i + 1 < samples_.size() && samples_[i + 1].orderA == key.first && samples_[i + 1].orderB == key.second) ++i;
    const bool wasTouching = std::binary_search(touching_.begin(), touching_.end(), key);
    if (!wasTouching && deepest.distance > 0.0f) continue;
    nextTouching_.push_back(key);
    if (wasTouching) continue;
    if (!deepest.trigger) {
      collisions.push_back({deepest.a, deepest.b, deepest.point, deepest.normal});
    } else if (deepest.aIsTrigger) {
      triggers.push_back({deepest.a, deepest.b});
    } else {
      triggers.push_back({deepest.b, deepest.a});
    }
  }
  samples_.clear();
  std::swap(touching_, nextTouching_);
}

void ContactTracker::forget(std::uint64_t order) {
  std::erase_if(touching_, [order](const Key& key) { return key.first == order || key.second == order; });
}

}  // namespace sw
