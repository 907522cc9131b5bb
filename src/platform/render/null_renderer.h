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

  // What tests check: the items the last ended frame drew, in submission order, and how many
  // meshes were uploaded so far.
  const std::vector<DrawItem>& itemsLastFrame() const { return lastItems_; }
  struct FrameSetup {
    Camera camera;
    DirectionalLight light;
    Environment environment;
  };
  const FrameSetup& setupLastFrame() const { return lastSetup_; }
  std::size_t uploadedMeshCount() const { return batcher_.meshCount(); }

private:
  DrawBatcher batcher_;
  FrameStats current_;
  FrameStats last_;
  std::vector<DrawItem> items_;
  std::vector<DrawItem> lastItems_;
  FrameSetup setup_;
  FrameSetup lastSetup_;
};

}  // namespace sw
