#pragma once
#include <map>
#include <vector>

#include "platform/render/lighting.h"
#include "platform/render/renderer.h"
#include "platform/render/screen_tiles.h"
#include "platform/render/still_shadow_layer.h"

namespace sw {

// Texels across a light's whole shadow box, unless a renderer is told otherwise.
inline constexpr int kFullShadowMapSize = 2048;

// Per-instance data, laid out exactly as the instance buffer the GPU reads.
struct InstanceData {
  Mat4 model;
  Vec4 color;
  float variant = 0.0f;  // which of its family's meshes the instance draws
};

// Meshes with the same triangle list (every rock seed, every capsule size) form one family and
// are drawn together: each instance picks its member by the variant index.
struct MeshSlot {
  int family = 0;
  int variant = 0;
  Bounds bounds;
};

struct DrawBatch {
  int family = 0;
  bool translucent = false;
  bool flat = false;  // a slab such as the ground: see DrawBatcher
  int firstInstance = 0;
  int instanceCount = 0;
};

// Turns a frame's items into instanced draw calls, one per mesh family and pass. The scene pass
// keeps what the camera can see: opaque batches first, each and its instances front to back (the
// depth test then spares the shading of hidden pixels), then translucent ones (alpha < 1) back
// to front, blended. The shadow pass keeps the opaque items inside the light's view of the part
// of its shadow box that the camera sees; translucent items cast no shadow. Given a still shadow
// layer, the shadow pass keeps only the casters the layer does not hold, and on the frames the
// layer is drawn again (whole or in part) its casters there form batches of their own.
// Flat slabs (the ground, the sand, a site's pad: most of the pixels) are opaque batches of their
// own, after the others so that what stands on them hides their pixels before they are shaded.
// markTiles tells where on screen a shadow may fall on them: elsewhere they need no shadow taps.
class DrawBatcher {
public:
  // The caller has checked the mesh (meshProblem).
  MeshId addMesh(const MeshData& mesh);
  bool knows(MeshId mesh) const { return mesh != kInvalidMesh && mesh <= slots_.size(); }
  const MeshSlot& slot(MeshId mesh) const { return slots_[mesh - 1]; }
  std::size_t meshCount() const { return slots_.size(); }
  int familyCount() const { return static_cast<int>(families_.size()); }

  void clear();
  void add(const DrawItem& item);
  // shadowMapSize: the texels across the light's whole shadow box. still: the layer of what stands
  // still, or null to put every caster into the shadow pass.
  void build(const Camera& camera, const DirectionalLight& light, int shadowMapSize, StillShadowLayer* still = nullptr);

  // After build: the tiles of a target of `pixels` where a shadow may fall on a flat slab, and
  // those where an edge of a mesh may show; everywhere: all of them.
  void markTiles(glm::ivec2 pixels, bool everywhere = false);
  const ScreenTiles& shadowTiles() const { return shadowTiles_; }
  const ScreenTiles& edgeTiles() const { return edgeTiles_; }

  const std::vector<DrawBatch>& batches() const { return sceneBatches_; }
  const std::vector<DrawBatch>& shadowBatches() const { return shadowBatches_; }
  // The still layer's casters, on the frames it is to be drawn again (else none).
  const std::vector<DrawBatch>& layerBatches() const { return layerBatches_; }
  StillShadowLayer::Work layerWork() const { return layerWork_; }
  // Both passes' instances, each batch a slice of it.
  const std::vector<InstanceData>& instances() const { return instances_; }
  const ShadowView& shadowView() const { return shadowView_; }
  int sceneInstanceCount() const { return sceneInstances_; }

private:
  struct Item {
    DrawItem draw;
    Vec3 min, max;  // world bounds
    float depth = 0;
    std::uint64_t key = 0;  // casterKey, when a still layer is kept
    bool flat = false;
    bool inView = false;
  };
  // Appends chosen's instances to the buffer as one batch per family, ordered by depth if asked.
  void group(std::vector<const Item*>& chosen, std::vector<DrawBatch>& out, bool translucent, bool byDepth);

  std::vector<MeshSlot> slots_;
  std::map<std::vector<std::uint32_t>, int> families_;  // by triangle list and vertex count
  std::vector<int> variantsOfFamily_;

  std::vector<Item> items_;
  std::vector<DrawBatch> sceneBatches_;
  std::vector<DrawBatch> shadowBatches_;
  std::vector<DrawBatch> layerBatches_;
  StillShadowLayer::Work layerWork_ = StillShadowLayer::Work::None;
  std::vector<StillShadowLayer::Caster> casters_;
  ShadowGrid grid_;  // the last frame's, whose depth range the next keeps while it can
  std::vector<InstanceData> instances_;
  ShadowView shadowView_;
  Mat4 viewProjection_{1.0f};
  Vec3 lightDirection_{0.0f, -1.0f, 0.0f};
  float lowest_ = 0.0f;  // of what the camera may see
  ScreenTiles shadowTiles_;
  ScreenTiles edgeTiles_;
  int sceneInstances_ = 0;
};

}  // namespace sw
