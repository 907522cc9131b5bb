#pragma once
#include <cstdint>
#include <unordered_map>

#include "platform/render/camera.h"
#include "platform/render/canvas_draw_list.h"
#include "platform/render/lighting.h"
#include "platform/render/mesh_data.h"

namespace sw {

using MeshId = std::uint32_t;
inline constexpr MeshId kInvalidMesh = 0;

// Materials are resolved to a colour before an item reaches the renderer.
struct DrawItem {
  MeshId mesh = kInvalidMesh;
  Mat4 model{1.0f};
  Color color;
};

struct FrameStats {
  int drawItems = 0;              // items submitted
  int droppedItems = 0;           // items naming a mesh this renderer never uploaded
  int sceneInstances = 0;         // items the camera may see
  int shadowInstances = 0;        // items drawn into the part of the shadow map in view (not the still layer's)
  int layerInstances = 0;         // items drawn into the still shadow layer, on the frames it is drawn again
  int layerRebuilds = 0;          // 1 on the frames the still shadow layer is drawn again whole
  int layerRepairs = 0;           // 1 on the frames it is drawn again where a caster left it
  int layerSlides = 0;            // 1 on the frames it slides with the view
  int layerAdds = 0;              // 1 on the frames casters that settled are drawn into it
  glm::ivec2 shadowTexels{0, 0};  // the part of the shadow map rendered
  int sceneDrawCalls = 0;         // one instanced call per batch (flat slabs': once per tile rectangle, counted once)
  int tileRects = 0;              // the rectangles of tiles the flat slabs are drawn in with their shadow taps
  int shadowDrawCalls = 0;        // the same few batches into the shadow map
  int canvasDrawCalls = 0;
  int tiles = 0;          // of the scene target, ScreenTiles::kTilePixels across
  int shadowedTiles = 0;  // where a shadow may fall on the flat slabs
  int edgeTiles = 0;      // where an edge of a mesh may show
};

// One frame: beginFrame, any number of submit and drawCanvas calls, endFrame.
class Renderer {
public:
  virtual ~Renderer() = default;

  // Returns kInvalidMesh (and logs why) for malformed data.
  virtual MeshId uploadMesh(const MeshData& mesh) = 0;
  virtual void beginFrame(const Camera& camera, const DirectionalLight& light, const Environment& environment) = 0;
  virtual void submit(const DrawItem& item) = 0;
  // Drawn over the 3D scene, in list order.
  virtual void drawCanvas(const CanvasDrawList& canvas) = 0;
  virtual void endFrame() = 0;

  virtual const FrameStats& statsLastFrame() const = 0;
  int drawCallsLastFrame() const { return statsLastFrame().sceneDrawCalls; }

  // The id of a mesh that lives as long as the program (generated meshes are shared per shape,
  // so their address names them), uploaded the first time: the scenes of a long session upload
  // each shape once. A mesh the renderer refused stays refused; it logged why once.
  MeshId meshFor(const MeshData& mesh) {
    auto it = uploaded_.find(&mesh);
    if (it == uploaded_.end()) it = uploaded_.emplace(&mesh, uploadMesh(mesh)).first;
    return it->second;
  }

private:
  std::unordered_map<const MeshData*, MeshId> uploaded_;
};

}  // namespace sw
