#include "platform/render/still_shadow_layer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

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

StillShadowLayer::Work StillShadowLayer::plan(const std::vector<Caster>& casters, const ShadowView& frame) {
  std::vector<Caster> seen = casters;
  const auto byKey = [](const Caster& a, const Caster& b) { return a.key < b.key; };
  std::sort(seen.begin(), seen.end(), byKey);
  seen.erase(std::unique(seen.begin(), seen.end(), [](const Caster& a, const Caster& b) { return a.key == b.key; }),
             seen.end());
  // Ages: one more frame for keys that came last frame too, a first for the others.
  std::vector<std::pair<std::uint64_t, int>> ages;
  ages.reserve(seen.size());
  auto old = ages_.begin();
  for (const Caster& c : seen) {
    while (old != ages_.end() && old->first < c.key) ++old;
    ages.emplace_back(c.key, old != ages_.end() && old->first == c.key ? old->second + 1 : 1);
  }
  ages_.swap(ages);
  ++framesSinceRebuild_;

  if (view_.empty() || !view_.covers(frame)) {
    rebuild(seen, frame);
    return Work::Rebuild;
  }
  // What the layer holds that this frame lacks: the texels its shadow may reach are drawn again.
  glm::ivec2 low(std::numeric_limits<int>::max()), high(std::numeric_limits<int>::min());
  auto next = seen.begin();
  std::erase_if(held_, [&](const Held& h) {
    while (next != seen.end() && next->key < h.key) ++next;
    if (next != seen.end() && next->key == h.key) return false;
    low = glm::min(low, h.low);
    high = glm::max(high, h.high);
    return true;
  });
  low = glm::max(low, view_.origin);
  high = glm::min(high, view_.origin + view_.texels);
  if (low.x < high.x && low.y < high.y) {
    repair_ = view_;
    repair_.origin = low;
    repair_.texels = high - low;
    repair_.viewProjection = view_.grid.viewProjection(low, high - low);
    return Work::Repair;
  }
  if (framesSinceRebuild_ >= kSettleFrames)
    for (const auto& [key, age] : ages_)
      if (age >= kSettleFrames && !inLayer(key)) {
        rebuild(seen, frame);
        return Work::Rebuild;
      }
  return Work::None;
}

void StillShadowLayer::rebuild(const std::vector<Caster>& seen, const ShadowView& frame) {
  view_ = frame;
  view_.origin -= kLayerMargin;
  view_.texels += 2 * kLayerMargin;
  view_.viewProjection = view_.grid.viewProjection(view_.origin, view_.texels);
  held_.clear();
  for (std::size_t i = 0; i < seen.size(); ++i) {
    if (ages_[i].second < kSettleFrames) continue;
    // The texels under the light's view of its box, a texel wider all round for rounding.
    Vec2 lo(INFINITY), hi(-INFINITY);
    for (int corner = 0; corner < 8; ++corner) {
      const Vec3 p(corner & 1 ? seen[i].max.x : seen[i].min.x, corner & 2 ? seen[i].max.y : seen[i].min.y,
                   corner & 4 ? seen[i].max.z : seen[i].min.z);
      const Vec2 q(view_.grid.view * Vec4(p, 1.0f));
      lo = glm::min(lo, q);
      hi = glm::max(hi, q);
    }
    held_.push_back({seen[i].key, glm::ivec2(glm::floor(lo / view_.grid.texel)) - 1,
                     glm::ivec2(glm::ceil(hi / view_.grid.texel)) + 1});
  }
  framesSinceRebuild_ = 0;
}

bool StillShadowLayer::inLayer(std::uint64_t key) const {
  const auto it =
      std::lower_bound(held_.begin(), held_.end(), key, [](const Held& h, std::uint64_t k) { return h.key < k; });
  return it != held_.end() && it->key == key;
}

}  // namespace sw
