#include "platform/render/draw_batches.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace sw {
namespace {

bool isTranslucent(const DrawItem& item) { return item.color.a < 1.0f; }

// A slab at most this thick and at least this wide both ways: its own shadow falls only past its
// sides, which markTiles follows, so its top needs no tiles of its own.
constexpr float kFlatThickness = 0.5f;
constexpr float kFlatWidth = 4.0f;
// Pixels round an edge's tiles that the edge filter may change: it reads a pixel's neighbours.
constexpr int kEdgePadding = 2;
// Shadow-map texels round a caster that the lit pass's filter taps reach.
constexpr float kTapReach = 2.0f;

// The six clip planes of a view-projection, each as (normal, offset) with the inside positive.
std::array<Vec4, 6> clipPlanes(const Mat4& m) {
  // glm indexes by column first, so these lines gather rows. A point is inside the left plane when
  // x >= -w, which is (row3 + row0) dotted with the point >= 0; the other planes follow the same
  // way.
  const Vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
  const Vec4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
  const Vec4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
  const Vec4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
  return {row3 + row0, row3 - row0, row3 + row1, row3 - row1, row3 + row2, row3 - row2};
}

// False only when the box lies wholly outside one of the planes.
bool mayBeInside(const std::array<Vec4, 6>& planes, const Vec3& min, const Vec3& max) {
  for (const Vec4& p : planes) {
    // The box corner farthest along the plane's inward normal: if even that one is outside, the
    // whole box is. A box near a corner of the view may pass while unseen, which costs a draw but
    // loses nothing.
    const Vec3 farthest(p.x >= 0 ? max.x : min.x, p.y >= 0 ? max.y : min.y, p.z >= 0 ? max.z : min.z);
    if (p.x * farthest.x + p.y * farthest.y + p.z * farthest.z + p.w < 0.0f) return false;
  }
  return true;
}

}  // namespace

MeshId DrawBatcher::addMesh(const MeshData& mesh) {
  std::vector<std::uint32_t> key = mesh.indices;
  key.push_back(static_cast<std::uint32_t>(mesh.positions.size()));  // unused vertices are part of the shape too
  // The size is read before the insertion, so a new family gets the next free number, which is
  // also its index in variantsOfFamily_. A known triangle list keeps its old number.
  auto [found, isNew] = families_.emplace(std::move(key), static_cast<int>(families_.size()));
  if (isNew) variantsOfFamily_.push_back(0);
  const int family = found->second;
  slots_.push_back({family, variantsOfFamily_[static_cast<std::size_t>(family)]++, localBounds(mesh)});
  // Ids start at 1; slot() takes the one off again.
  return static_cast<MeshId>(slots_.size());
}

void DrawBatcher::clear() {
  items_.clear();
  sceneBatches_.clear();
  shadowBatches_.clear();
  layerBatches_.clear();
  layerWork_ = StillShadowLayer::Work::None;
  instances_.clear();
  shadowView_ = {};
  sceneInstances_ = 0;
}

void DrawBatcher::add(const DrawItem& item) {
  const Bounds& local = slot(item.mesh).bounds;
  // The world box of the transformed local box.
  const Vec3 centre = Vec3(item.model * Vec4(local.centre(), 1.0f));
  const Vec3 half = local.size() * 0.5f;
  Vec3 extent(0.0f);
  for (int axis = 0; axis < 3; ++axis) extent += glm::abs(Vec3(item.model[axis])) * half[axis];
  const Vec3 size = 2.0f * extent;
  const bool flat = !isTranslucent(item) && size.y <= kFlatThickness && std::min(size.x, size.z) >= kFlatWidth;
  items_.push_back({item, centre - extent, centre + extent, 0.0f, 0, flat, false});
}

void DrawBatcher::group(std::vector<const Item*>& chosen, std::vector<DrawBatch>& out, bool translucent, bool byDepth) {
  if (byDepth)
    std::stable_sort(chosen.begin(), chosen.end(), [translucent](const Item* a, const Item* b) {
      return translucent ? a->depth > b->depth : a->depth < b->depth;
    });
  // Each family is drawn where its first item in that order falls.
  std::vector<int> rank(families_.size(), -1);
  int next = 0;
  for (const Item* item : chosen) {
    int& r = rank[static_cast<std::size_t>(slot(item->draw.mesh).family)];
    if (r < 0) r = next++;
  }
  std::stable_sort(chosen.begin(), chosen.end(), [&](const Item* a, const Item* b) {
    return rank[static_cast<std::size_t>(slot(a->draw.mesh).family)] <
           rank[static_cast<std::size_t>(slot(b->draw.mesh).family)];
  });
  for (const Item* item : chosen) {
    const MeshSlot& s = slot(item->draw.mesh);
    if (out.empty() || out.back().family != s.family)
      out.push_back({s.family, translucent, false, static_cast<int>(instances_.size()), 0});
    instances_.push_back({item->draw.model, item->draw.color.vec(), static_cast<float>(s.variant)});
    ++out.back().instanceCount;
  }
}

void DrawBatcher::build(const Camera& camera, const DirectionalLight& light, int shadowMapSize,
                        StillShadowLayer* still) {
  sceneBatches_.clear();
  shadowBatches_.clear();
  layerBatches_.clear();
  layerWork_ = StillShadowLayer::Work::None;
  instances_.clear();
  instances_.reserve(items_.size() * 2);

  viewProjection_ = camera.viewProjection();
  lightDirection_ = light.direction;
  const auto view = clipPlanes(viewProjection_);
  const Vec3 forward = camera.forward();
  std::vector<const Item*> opaque, flat, translucent;
  float lowest = INFINITY, highest = -INFINITY;
  for (Item& item : items_) {
    item.inView = mayBeInside(view, item.min, item.max);
    if (!item.inView) continue;
    // Seen from above, a higher slab hides a lower one that it lies on: it goes first.
    item.depth = item.flat ? -item.max.y : glm::dot((item.min + item.max) * 0.5f - camera.position, forward);
    (isTranslucent(item.draw) ? translucent : item.flat ? flat : opaque).push_back(&item);
    lowest = std::min(lowest, item.min.y);
    highest = std::max(highest, item.max.y);
  }
  lowest_ = lowest;
  group(opaque, sceneBatches_, false, true);
  const std::size_t firstFlat = sceneBatches_.size();
  group(flat, sceneBatches_, false, true);
  for (std::size_t i = firstFlat; i < sceneBatches_.size(); ++i) sceneBatches_[i].flat = true;
  group(translucent, sceneBatches_, true, true);
  sceneInstances_ = static_cast<int>(instances_.size());

  shadowView_ = light.castShadows ? fitShadowView(light, camera, lowest, highest, shadowMapSize, &grid_) : ShadowView{};
  if (shadowView_.empty()) return;
  grid_ = shadowView_.grid;
  if (still) {
    casters_.clear();
    for (Item& item : items_)
      if (!isTranslucent(item.draw)) casters_.push_back({item.key = casterKey(item.draw), item.min, item.max});
    layerWork_ = still->plan(casters_, shadowView_);
  }
  const auto lightView = clipPlanes(shadowView_.viewProjection);
  std::vector<const Item*> casters;
  for (const Item& item : items_)
    if (!isTranslucent(item.draw) && (!still || !still->inLayer(item.key)) &&
        mayBeInside(lightView, item.min, item.max))
      casters.push_back(&item);
  // A depth-only pass shades nothing, so it needs no depth order.
  group(casters, shadowBatches_, false, false);
  using Work = StillShadowLayer::Work;
  if (layerWork_ == Work::None) return;
  const ShadowView& redrawn =
      layerWork_ == Work::Repair || layerWork_ == Work::Slide ? still->repairView() : still->view();
  const auto layerView = clipPlanes(redrawn.viewProjection);
  casters.clear();
  for (const Item& item : items_)
    if (!isTranslucent(item.draw) && (layerWork_ == Work::Add ? still->added(item.key) : still->inLayer(item.key)) &&
        mayBeInside(layerView, item.min, item.max))
      casters.push_back(&item);
  group(casters, layerBatches_, false, false);
}

// A slab's sides are where its edges show and where its own shadow falls past it: the four thin
// faces of its box round its thinnest axis, each widened as the padding asks. Shadows are followed
// down the light to the lowest thing in view, where they land at the latest.
void DrawBatcher::markTiles(glm::ivec2 pixels, bool everywhere) {
  shadowTiles_ = ScreenTiles(pixels);
  edgeTiles_ = ScreenTiles(pixels);
  if (everywhere) {
    shadowTiles_.markAll();
    edgeTiles_.markAll();
    return;
  }
  const bool shadows = !shadowView_.empty();
  const bool sunAbove = lightDirection_.y < -1e-3f;
  if (shadows && !sunAbove) shadowTiles_.markAll();
  const float reach = kTapReach * shadowView_.grid.texel;
  for (const Item& item : items_) {
    const bool casts = shadows && sunAbove && !isTranslucent(item.draw);
    if (!casts && !item.inView) continue;
    const Bounds& local = slot(item.draw.mesh).bounds;
    const Mat4& model = item.draw.model;
    TileSweep sweep;
    if (casts) sweep.along = lightDirection_ * ((item.max.y - lowest_) / -lightDirection_.y);
    const Vec3 scale(glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2])));
    const Vec3 pad = reach / glm::max(scale, Vec3(1e-6f));
    const auto mark = [&](const Vec3& lo, const Vec3& hi) {
      if (item.inView) edgeTiles_.markBox(viewProjection_, model, lo, hi, {}, kEdgePadding);
      if (casts) shadowTiles_.markBox(viewProjection_, model, lo - pad, hi + pad, sweep);
    };
    if (!item.flat) {
      mark(local.min, local.max);
      continue;
    }
    // What lies under a slab shows only through the curtain hung from its sides to the lowest
    // thing in view, and its shadow only past them.
    sweep.drop = item.min.y - lowest_;
    const Vec3 size = local.size() * scale;
    const int thin = size.x <= size.y && size.x <= size.z ? 0 : size.y <= size.z ? 1 : 2;
    for (int axis = 0; axis < 3; ++axis) {
      if (axis == thin) continue;
      for (float side : {local.min[axis], local.max[axis]}) {
        Vec3 lo = local.min, hi = local.max;
        lo[axis] = hi[axis] = side;
        mark(lo, hi);
      }
    }
  }
}

}  // namespace sw
