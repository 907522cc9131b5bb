#pragma once
#include <epoxy/gl.h>

#include <memory>
#include <vector>

#include "platform/render/draw_batches.h"
#include "platform/render/gl_program.h"
#include "platform/render/gl_text_cache.h"
#include "platform/render/image.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"

namespace sw {

struct GlRendererOptions {
  int shadowMapSize = 2048;
};

// Draws into the window's back buffer: shadow map, lit instanced scene, then the canvas.
// The caller swaps buffers after endFrame (and may read the pixels back before that).
class GlRenderer final : public Renderer {
public:
  // Null (reason logged) if the shaders or the shadow framebuffer cannot be made.
  static std::unique_ptr<GlRenderer> create(Window& window, const GlRendererOptions& options = {});
  ~GlRenderer() override;
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  MeshId uploadMesh(const MeshData& mesh) override;
  void beginFrame(const Camera& camera, const DirectionalLight& light, const Environment& environment) override;
  void submit(const DrawItem& item) override;
  void drawCanvas(const CanvasDrawList& canvas) override;
  void endFrame() override;
  const FrameStats& statsLastFrame() const override { return last_; }

  // The back buffer as it is now, rows bottom first.
  Image readPixels() const;

private:
  struct GpuMesh {
    GLuint vao = 0;
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    GLsizei indexCount = 0;
  };

  GlRenderer(Window& window, const GlRendererOptions& options);
  bool init();
  void uploadInstances();
  void drawBatch(const DrawBatch& batch);
  void renderShadowMap(const Mat4& lightViewProjection);
  void renderScene(const Mat4& lightViewProjection);
  void renderCanvas();

  Window& window_;
  GlRendererOptions options_;
  GlProgram sceneProgram_;
  GlProgram shadowProgram_;
  GlProgram canvasProgram_;
  std::vector<GpuMesh> meshes_;
  GLuint instanceBuffer_ = 0;
  GLuint shadowFramebuffer_ = 0;
  GLuint shadowTexture_ = 0;
  GLuint canvasVao_ = 0;
  GLuint canvasBuffer_ = 0;
  GlTextCache textCache_;

  DrawBatcher batcher_;
  std::vector<CanvasDrawList> canvases_;
  Camera camera_;
  DirectionalLight light_;
  Environment environment_;
  glm::ivec2 viewport_{0, 0};
  FrameStats current_;
  FrameStats last_;
};

}  // namespace sw
