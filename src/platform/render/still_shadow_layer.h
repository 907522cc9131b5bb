#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/render/lighting.h"
#include "platform/render/renderer.h"

namespace sw {

// What identifies a shadow caster's depth: its mesh and model matrix, bit for bit.
std::uint64_t casterKey(const DrawItem& item);

// Keeps the shadow of what stands still in a depth layer of its own, so that a frame copies it into
// the shadow map and draws only the casters that moved. The renderer sees only draw items, so
// "still" is judged from them: an item whose key has come in every one of the last kSettleFrames
// frames. The layer covers more of the grid than a frame's view and keeps the grid's depth range.
// As the view moves off its middle, the layer slides along with it: what stays under it is moved
// over, and only the strip it newly covers is drawn. It is drawn again whole only when the view
// jumps off it or the grid changes. It is first made when a caster has settled. Where a caster drawn into it is gone or has moved (its old
// shadow would stay behind), only the texels under that caster are drawn again; casters that have
// settled since are drawn into it on top, as depth keeps the nearest.
class StillShadowLayer {
public:
  // Two seconds at 60 fps: a runner that stops for a moment does not join the layer only to leave it again.
  static constexpr int kSettleFrames = 120;

  struct Caster {
    std::uint64_t key = 0;
    Vec3 min{0.0f}, max{0.0f};  // world bounds
  };
  enum class Work { None, Rebuild, Repair, Slide, Add };

  // casters: every opaque item this frame, in any order; frame: this frame's shadow view. On
  // Rebuild the layer is cleared and drawn from the items inLayer names; on Repair the same,
  // within repairView() only; on Slide its texels move by -slid() (what stood at texel t of the
  // layer is at t - slid() now) and then repairView() is drawn as on Repair; on Add the items
  // added names are drawn into it as it stands.
  Work plan(const std::vector<Caster>& casters, const ShadowView& frame);
  // Drawn into the layer, or known to stand outside it: not drawn into the frame's shadow map.
  bool inLayer(std::uint64_t key) const;
  // Taken into the layer by this frame's Add.
  bool added(std::uint64_t key) const;
  // The part of the grid the layer covers; empty before the first plan.
  const ShadowView& view() const { return view_; }
  // The part of the layer to draw again on Repair and Slide.
  const ShadowView& repairView() const { return repair_; }
  // How far the layer's origin moved on this frame's Slide, in texels of the grid.
  glm::ivec2 slid() const { return slid_; }

private:
  struct Held {
    std::uint64_t key;
    glm::ivec2 low, high;  // the texels of the grid its shadow may reach, [low, high)
  };
  void rebuild(const std::vector<Caster>& seen, const ShadowView& frame);
  bool slide(const ShadowView& frame);
  bool holdsCasterGoneFrom(const std::vector<Caster>& seen) const;
  Held held(const Caster& caster) const;

  std::vector<std::pair<std::uint64_t, int>> ages_;  // by key: the frames in a row it has come in, to kSettleFrames
  std::vector<Held> held_;                           // by key: what the layer was drawn from
  std::vector<std::uint64_t> added_;                 // sorted
  ShadowView view_;
  ShadowView repair_;
  glm::ivec2 slid_{0, 0};
};

}  // namespace sw
