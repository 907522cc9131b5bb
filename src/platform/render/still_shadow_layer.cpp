#include "platform/render/still_shadow_layer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace sw {
namespace {

// Texels the layer reaches past the frame's view on every side: about 15 m at the shipped shadow
// distance, so a camera that follows a runner draws it again every few seconds.
constexpr int kLayerMargin = 256;
// The layer slides once the view is this many texels off its middle: a strip this wide is cheap to
// draw, where drawing the whole layer again stalls a frame.
constexpr int kSlideStep = 32;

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
    ages.emplace_back(c.key, old != ages_.end() && old->first == c.key ? std::min(old->second + 1, kSettleFrames) : 1);
  }
  ages_.swap(ages);
  added_.clear();

  // Nothing is made before the first caster settles: by then the camera has left its opening shot,
  // often far wider than play, and the layer is sized to the view of play.
  if (view_.empty() &&
      std::none_of(ages_.begin(), ages_.end(), [](const auto& a) { return a.second >= kSettleFrames; }))
    return Work::None;
  if (view_.empty() || !view_.covers(frame)) {
    // A caster gone from where the layer keeps its shadow needs the repair below first.
    if (!view_.empty() && !holdsCasterGoneFrom(seen) && slide(frame)) return Work::Slide;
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
  if (slide(frame)) return Work::Slide;
  std::vector<Held> settled;
  for (std::size_t i = 0; i < seen.size(); ++i)
    if (ages_[i].second >= kSettleFrames && !inLayer(seen[i].key)) settled.push_back(held(seen[i]));
  if (settled.empty()) return Work::None;
  for (const Held& h : settled) added_.push_back(h.key);
  const auto byHeldKey = [](const Held& a, const Held& b) { return a.key < b.key; };
  const std::size_t before = held_.size();
  held_.insert(held_.end(), settled.begin(), settled.end());
  std::inplace_merge(held_.begin(), held_.begin() + static_cast<std::ptrdiff_t>(before), held_.end(), byHeldKey);
  return Work::Add;
}

void StillShadowLayer::rebuild(const std::vector<Caster>& seen, const ShadowView& frame) {
  view_ = frame;
  view_.origin -= kLayerMargin;
  view_.texels += 2 * kLayerMargin;
  view_.viewProjection = view_.grid.viewProjection(view_.origin, view_.texels);
  held_.clear();
  for (std::size_t i = 0; i < seen.size(); ++i)
    if (ages_[i].second >= kSettleFrames) held_.push_back(held(seen[i]));
}

// Whether the layer holds a caster this frame lacks.
bool StillShadowLayer::holdsCasterGoneFrom(const std::vector<Caster>& seen) const {
  auto next = seen.begin();
  for (const Held& h : held_) {
    while (next != seen.end() && next->key < h.key) ++next;
    if (next == seen.end() || next->key != h.key) return true;
  }
  return false;
}

// Along the axis on which the view has moved off the layer's middle, the layer moves to have it in
// the middle again, keeping its size. False when the view is near the middle, or when one strip
// does not make up what it lacks (a view grown past the layer, a jump past all of it).
bool StillShadowLayer::slide(const ShadowView& frame) {
  if (!(view_.grid == frame.grid)) return false;
  // Off the middle on both axes, the nearer edge goes first and the other on a later frame.
  int axis = -1, nearest = kLayerMargin - kSlideStep;
  for (int a = 0; a < 2; ++a) {
    const int low = frame.origin[a] - view_.origin[a];
    const int high = view_.origin[a] + view_.texels[a] - (frame.origin[a] + frame.texels[a]);
    if (std::min(low, high) < nearest) {
      nearest = std::min(low, high);
      axis = a;
    }
  }
  if (axis < 0) return false;
  const int extent = view_.texels[axis];
  glm::ivec2 moved(0);
  moved[axis] = frame.origin[axis] - (extent - frame.texels[axis]) / 2 - view_.origin[axis];
  // A narrow move would be copied over in as many narrow pieces.
  if (std::abs(moved[axis]) < kSlideStep / 2 || std::abs(moved[axis]) >= extent) return false;
  ShadowView next = view_;
  next.origin += moved;
  if (!next.covers(frame)) return false;
  next.viewProjection = next.grid.viewProjection(next.origin, next.texels);
  // The strip the layer covers now and did not before.
  repair_ = next;
  repair_.texels[axis] = std::abs(moved[axis]);
  if (moved[axis] > 0) repair_.origin[axis] = view_.origin[axis] + extent;
  repair_.viewProjection = next.grid.viewProjection(repair_.origin, repair_.texels);
  view_ = next;
  slid_ = moved;
  return true;
}

// The texels under the light's view of its box, a texel wider all round for rounding.
StillShadowLayer::Held StillShadowLayer::held(const Caster& caster) const {
  Vec2 lo(INFINITY), hi(-INFINITY);
  for (int corner = 0; corner < 8; ++corner) {
    const Vec3 p(corner & 1 ? caster.max.x : caster.min.x, corner & 2 ? caster.max.y : caster.min.y,
                 corner & 4 ? caster.max.z : caster.min.z);
    const Vec2 q(view_.grid.view * Vec4(p, 1.0f));
    lo = glm::min(lo, q);
    hi = glm::max(hi, q);
  }
  return {caster.key, glm::ivec2(glm::floor(lo / view_.grid.texel)) - 1,
          glm::ivec2(glm::ceil(hi / view_.grid.texel)) + 1};
}

bool StillShadowLayer::added(std::uint64_t key) const { return std::binary_search(added_.begin(), added_.end(), key); }

bool StillShadowLayer::inLayer(std::uint64_t key) const {
  const auto it =
      std::lower_bound(held_.begin(), held_.end(), key, [](const Held& h, std::uint64_t k) { return h.key < k; });
  return it != held_.end() && it->key == key;
}

}  // namespace sw
