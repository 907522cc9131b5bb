#include "platform/render/still_shadow_layer.h"

#include <algorithm>
#include <cstring>

namespace sw {
namespace {

// Texels the layer reaches past the frame's view on every side: about 15 m at the shipped shadow
// distance, so a camera that follows a runner draws it again every few seconds.
constexpr int kLayerMargin = 256;

std::uint64_t mix(std::uint64_t h) {  // splitmix64's finaliser
  h = (h ^ (h >> 30)) * 0xbf58476d1ce4e5b9ull;
  h = (h ^ (h >> 27)) * 0x94d049bb133111ebull;
  return h ^ (h >> 31);
}

}  // namespace

std::uint64_t casterKey(const DrawItem& item) {
  std::uint32_t words[16];
  std::memcpy(words, &item.model, sizeof(words));
  std::uint64_t h = mix(item.mesh);
  for (std::uint32_t w : words) h = mix(h ^ w);
  return h;
}

bool StillShadowLayer::plan(const std::vector<std::uint64_t>& keys, const ShadowView& frame) {
  std::vector<std::uint64_t> seen = keys;
  std::sort(seen.begin(), seen.end());
  seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
  // Ages: one more frame for keys that came last frame too, a first for the others.
  std::vector<std::pair<std::uint64_t, int>> ages;
  ages.reserve(seen.size());
  auto old = ages_.begin();
  for (std::uint64_t key : seen) {
    while (old != ages_.end() && old->first < key) ++old;
    ages.emplace_back(key, old != ages_.end() && old->first == key ? old->second + 1 : 1);
  }
  ages_.swap(ages);
  ++framesSinceRebuild_;

  const bool stale = view_.empty() || !view_.covers(frame) ||
                     !std::includes(seen.begin(), seen.end(), layerKeys_.begin(), layerKeys_.end());
  bool newcomers = false;
  if (!stale && framesSinceRebuild_ >= kSettleFrames)
    for (const auto& [key, age] : ages_)
      if (age >= kSettleFrames && !inLayer(key)) {
        newcomers = true;
        break;
      }
  if (!stale && !newcomers) return false;

  layerKeys_.clear();
  for (const auto& [key, age] : ages_)
    if (age >= kSettleFrames) layerKeys_.push_back(key);
  view_ = frame;
  view_.origin -= kLayerMargin;
  view_.texels += 2 * kLayerMargin;
  view_.viewProjection = view_.grid.viewProjection(view_.origin, view_.texels);
  framesSinceRebuild_ = 0;
  return true;
}

bool StillShadowLayer::inLayer(std::uint64_t key) const {
  return std::binary_search(layerKeys_.begin(), layerKeys_.end(), key);
}

}  // namespace sw
