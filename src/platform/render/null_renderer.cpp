/*
 * Carries out a frame's bookkeeping with no graphics calls: meshes are checked and registered,
 * while submitted items go both to the batcher and to a parallel list. Counts gather in a working
 * record. endFrame builds the batches and publishes stats, items and setup together, so the
 * last-frame getters keep showing the previous frame until then.
 */
#include "platform/render/null_renderer.h"

#include "platform/core/log.h"

namespace sw {

MeshId NullRenderer::uploadMesh(const MeshData& mesh) {
  std::string problem = meshProblem(mesh);
  if (!problem.empty()) {
    log::error("NullRenderer::uploadMesh: " + problem);
    return kInvalidMesh;
  }
  return batcher_.addMesh(mesh);
}

void NullRenderer::beginFrame(const Camera& camera, const DirectionalLight& light, const Environment& environment) {
  setup_ = {camera, light, environment};
  batcher_.clear();
  current_ = {};
  items_.clear();
}

void NullRenderer::submit(const DrawItem& item) {
  if (!batcher_.knows(item.mesh)) {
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
  batcher_.build(setup_.camera, setup_.light, kFullShadowMapSize);
  current_.sceneInstances = batcher_.sceneInstanceCount();
  // The batcher's instance list holds both kinds, so the shadow count is the remainder: 10
  // instances with 7 for the scene leave 3.
  current_.shadowInstances = static_cast<int>(batcher_.instances().size()) - batcher_.sceneInstanceCount();
  current_.shadowTexels = batcher_.shadowView().texels;
  current_.sceneDrawCalls = static_cast<int>(batcher_.batches().size());
  current_.shadowDrawCalls = static_cast<int>(batcher_.shadowBatches().size());
  last_ = current_;
  // Swapping avoids a copy; the older list left in items_ is cleared by the next beginFrame.
  lastItems_.swap(items_);
  lastSetup_ = setup_;
}

}  // namespace sw
