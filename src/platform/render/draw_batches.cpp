#include "platform/render/draw_batches.h"

#include <algorithm>

namespace sw {
namespace {
bool isTranslucent(const DrawItem& item) { return item.color.a < 1.0f; }
}  // namespace

void DrawBatcher::clear() {
  items_.clear();
  batches_.clear();
  instances_.clear();
  opaqueBatches_ = 0;
}

void DrawBatcher::add(const DrawItem& item) { items_.push_back(item); }

void DrawBatcher::build() {
  batches_.clear();
  instances_.clear();
  std::stable_sort(items_.begin(), items_.end(), [](const DrawItem& a, const DrawItem& b) {
    bool ta = isTranslucent(a), tb = isTranslucent(b);
    return ta != tb ? tb : a.mesh < b.mesh;
  });
  instances_.reserve(items_.size());
  for (const DrawItem& item : items_) {
    bool translucent = isTranslucent(item);
    if (batches_.empty() || batches_.back().mesh != item.mesh || batches_.back().translucent != translucent)
      batches_.push_back({item.mesh, translucent, static_cast<int>(instances_.size()), 0});
    instances_.push_back({item.model, item.color.vec()});
    ++batches_.back().instanceCount;
  }
  opaqueBatches_ = static_cast<int>(
      std::count_if(batches_.begin(), batches_.end(), [](const DrawBatch& b) { return !b.translucent; }));
}

}  // namespace sw
