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
// It is drawn again when a caster drawn into it is gone or has moved (its old shadow would stay
// behind), when the frame's view leaves it, and, at most every kSettleFrames, to take in casters
// that have settled since.
class StillShadowLayer {
public:
  // Two seconds at 60 fps: a runner that stops for a moment does not join the layer only to leave it again.
  static constexpr int kSettleFrames = 120;

  // keys: the key of every opaque item this frame, in any order; frame: this frame's shadow view.
  // True when the layer is to be drawn again this frame, from the items inLayer then names.
  bool plan(const std::vector<std::uint64_t>& keys, const ShadowView& frame);
  // Drawn into the layer, or known to stand outside it: not drawn into the frame's shadow map.
  bool inLayer(std::uint64_t key) const;
  // The part of the grid the layer covers; empty before the first plan with shadows.
  const ShadowView& view() const { return view_; }

private:
  std::vector<std::pair<std::uint64_t, int>> ages_;  // by key: the frames in a row it has come in
  std::vector<std::uint64_t> layerKeys_;             // sorted
  ShadowView view_;
  int framesSinceRebuild_ = 0;
};

}  // namespace sw
