#include "platform/physics/contact_tracker.h"

#include <algorithm>

namespace sw {

const std::vector<ContactSample>& ContactTracker::finishStep() {
  begun_.clear();
  // Deepest sample of each pair first.
  std::sort(samples_.begin(), samples_.end(), [](const ContactSample& l, const ContactSample& r) {
    if (l.orderA != r.orderA) return l.orderA < r.orderA;
    if (l.orderB != r.orderB) return l.orderB < r.orderB;
    return l.distance < r.distance;
  });
  nextTouching_.clear();
  // Both lists are in pair order, so one walk through the old touching pairs answers for all.
  auto was = touching_.begin();
  for (std::size_t i = 0; i < samples_.size(); ++i) {
    const ContactSample& deepest = samples_[i];
    const Key key{deepest.orderA, deepest.orderB};
    while (i + 1 < samples_.size() && samples_[i + 1].orderA == key.first && samples_[i + 1].orderB == key.second) ++i;
    while (was != touching_.end() && *was < key) ++was;
    const bool wasTouching = was != touching_.end() && *was == key;
    if (!wasTouching && deepest.distance > 0.0f) continue;
    nextTouching_.push_back(key);
    if (!wasTouching) begun_.push_back(deepest);
  }
  samples_.clear();
  std::swap(touching_, nextTouching_);
  return begun_;
}

void ContactTracker::forget(std::uint64_t order) {
  std::erase_if(touching_, [order](const Key& key) { return key.first == order || key.second == order; });
}

}  // namespace sw
