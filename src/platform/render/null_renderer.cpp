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

void NullRenderer::beginFrame(const Camera&, const DirectionalLight& light, const Environment&) {
  batcher_.clear();
  current_ = {};
  shadows_ = light.castShadows;
}

void NullRenderer::submit(const DrawItem& item) {
  if (item.mesh == kInvalidMesh || item.mesh > meshCount_) {
    ++current_.droppedItems;
    return;
  }
  batcher_.add(item);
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
}

}  // namespace sw
