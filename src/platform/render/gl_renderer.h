#pragma once
#include <memory>
#include <vector>

#include "platform/render/draw_batches.h"
#include "platform/render/gl_api.h"
#include "platform/render/gl_program.h"
#include "platform/render/gl_text_cache.h"
#include "platform/render/image.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"

namespace sw {

struct GlRendererOptions {
  int shadowMapSize = kFullShadowMapSize;  // texels across the light's whole shadow box
  // The 3D scene is drawn at this fraction of the window's pixels and stretched to fill it; the
  // canvas is drawn at full resolution. In (0, 1].
  float renderScale = 1.0f;
  // Keep the shadow of what stands still in a layer of its own and draw only what moves into the
  // shadow map each frame (the same picture; off for comparing against a full shadow pass).
  bool cacheStillShadows = true;
  // At full scale, the scene is drawn into a target of the window's size and copied over with the
  // stair steps of its edges blended (five reads a pixel in the tiles where an edge may show, one
  // elsewhere); below full scale the stretch softens them instead.
  bool smoothEdges = true;
  // Shade the flat slabs without shadow taps, and copy the scene over without smoothing, in the
  // screen tiles where no shadow can fall on them and no edge shows (the same picture; off for
  // comparing against shading every tile in full).
  bool skipIdleTiles = true;
};

// Draws into the window's back buffer: shadow map, lit instanced scene (below full scale through
// a smaller target), then the canvas. The caller swaps buffers after endFrame (and may read the
// pixels back before that).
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
  // From the next frame on; in (0, 1].
  void setRenderScale(float scale);
  float renderScale() const { return options_.renderScale; }

private:
  // One family's meshes: their shared triangle list and a texture of every member's vertices.
  struct GpuFamily {
    GLuint vao = 0;
    GLuint indexBuffer = 0;
    GLuint vertexTexture = 0;
    GLsizei indexCount = 0;
    int vertexCount = 0;
    std::vector<Vec4> texels;  // kept to grow the texture when a member joins
    bool changed = true;
  };

  GlRenderer(Window& window, const GlRendererOptions& options);
  bool init();
  void uploadFamilies();
  void uploadInstances();
  void drawBatch(const GlProgram& program, const DrawBatch& batch);
  // Made when something first casts a shadow, so the first frame (the title) does not wait for it,
  // and sized to hold the texels of the frame's shadow view (at most the whole grid, 16 MB at 2048
  // texels): a close camera uses a small part of it. False, logged once, when the driver refuses
  // it: then there are no shadows.
  bool shadowMapReady(glm::ivec2 texels);
  // The still layer's texture, sized to hold texels; false, logged once, when the driver refuses it.
  bool layerReady(glm::ivec2 texels);
  void beginShadowPass(GLuint framebuffer, const ShadowView& view);
  void slideLayer();
  void renderLayer();
  void renderShadowMap();
  // The target the scene is drawn into: the window, or one of its own below full scale or to be
  // smoothed.
  GLuint sceneTarget();
  // The scene target's pixels: the window's, scaled.
  glm::ivec2 sceneSize() const;
  void setSceneUniforms(const GlProgram& program, bool shadows);
  // The flat slabs' batches: without shadow taps outside the tiles where a shadow may fall.
  void drawFlatBatches(const std::vector<const DrawBatch*>& flat, bool shadows);
  void renderScene(bool shadows);
  void upscaleScene();
  void renderCanvas();

  Window& window_;
  GlRendererOptions options_;
  GlProgram sceneProgram_;
  GlProgram unshadowedProgram_;
  GlProgram shadowProgram_;
  GlProgram upscaleProgram_;
  GlProgram smoothEdgesProgram_;
  GlProgram copySceneProgram_;
  GlProgram canvasProgram_;
  std::vector<GpuFamily> families_;
  GLuint instanceBuffer_ = 0;
  GLuint shadowFramebuffer_ = 0;
  GLuint shadowTexture_ = 0;
  glm::ivec2 shadowMapSize_{0, 0};
  bool shadowMapFailed_ = false;
  bool layerUsable_ = false;  // the driver copies between depth textures, and the layer could be made
  StillShadowLayer stillShadows_;
  GLuint layerFramebuffer_ = 0;
  GLuint layerTexture_ = 0;
  glm::ivec2 layerSize_{0, 0};
  GLuint scaledFramebuffer_ = 0;
  GLuint scaledColor_ = 0;  // a texture, sampled to stretch it over the window
  GLuint scaledDepth_ = 0;
  GLuint emptyVao_ = 0;  // core profile draws need a vertex array bound, even without attributes
  glm::ivec2 scaledSize_{0, 0};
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
