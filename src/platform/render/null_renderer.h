#pragma once
#include "platform/render/draw_batches.h"
#include "platform/render/renderer.h"

namespace sw {

// Headless: validates and batches exactly as the GL renderer does, but draws nothing.
class NullRenderer final : public Renderer {
public:
  MeshId uploadMesh(const MeshData& mesh) override;
  void beginFrame(const Camera& camera, const DirectionalLight& light, const Environment& environment) override;
  void submit(const DrawItem& item) override;
  void drawCanvas(const CanvasDrawList& canvas) override;
  void endFrame() override;
  const FrameStats& statsLastFrame() const override { return last_; }

private:
  std::size_t meshCount_ = 0;
  DrawBatcher batcher_;
  FrameStats current_;
  FrameStats last_;
  bool shadows_ = false;
};

}  // namespace sw
