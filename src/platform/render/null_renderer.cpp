#include "platform/render/null_renderer.h"

#include "platform/core/log.h"

namespace sw {

MeshId NullRenderer::uploadMesh(const MeshData& mesh) {
  std::string problem = meshProblem(mesh);
  if (!problem.empty()) {
    log::error("NullRenderer::uploadMesh: " + problem);
    return kInvalidMesh;
  }
  return static_cast<MeshId>(++meshCount_);
}

void NullRenderer::beginFrame(const Camera& camera, const DirectionalLight& light, const Environment& environment) {
  setup_ = {camera, light, environment};
  batcher_.clear();
  current_ = {};
  items_.clear();
  shadows_ = light.castShadows;
}

void NullRenderer::submit(const DrawItem& item) {
  if (item.mesh == kInvalidMesh || item.mesh > meshCount_) {
    ++current_.droppedItems;
    return;
  }
  batcher_.add(item);
  items_.push_back(item);
  ++current_.drawItems;
}

void NullRenderer::drawCanvas(const CanvasDrawList& canvas) {
  current_.canvasDrawCalls += static_cast<int>(canvasRuns(canvas).size());
}

void NullRenderer::endFrame() {
  batcher_.build();
  current_.sceneDrawCalls = static_cast<int>(batcher_.batches().size());
  current_.shadowDrawCalls = shadows_ ? batcher_.opaqueBatchCount() : 0;
  last_ = current_;
  lastItems_.swap(items_);
  lastSetup_ = setup_;
}

}  // namespace sw
