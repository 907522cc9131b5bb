#include "platform/render/gl_renderer.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cstddef>
#include <variant>

#include "platform/core/log.h"

namespace sw {
namespace {

static_assert(sizeof(InstanceData) == 20 * sizeof(float), "instance attributes assume a tightly packed layout");

struct CanvasVertex {
  Vec2 position;
  Vec2 uv;
  Vec4 color;
  Vec2 local;  // offset from the rectangle centre, unrotated
  Vec3 shape;  // half size, corner radius
};

const void* byteOffset(std::size_t bytes) { return reinterpret_cast<const void*>(bytes); }

void setColor3(GLint location, const Color& c, float scale) {
  glUniform3f(location, c.r * scale, c.g * scale, c.b * scale);
}

void appendQuad(std::vector<CanvasVertex>& out, const std::array<CanvasVertex, 4>& q) {
  for (int i : {0, 1, 2, 0, 2, 3}) out.push_back(q[static_cast<std::size_t>(i)]);
}

}  // namespace

std::unique_ptr<GlRenderer> GlRenderer::create(Window& window, const GlRendererOptions& options) {
  std::unique_ptr<GlRenderer> renderer(new GlRenderer(window, options));
  if (!renderer->init()) return nullptr;
  return renderer;
}

GlRenderer::GlRenderer(Window& window, const GlRendererOptions& options) : window_(window), options_(options) {}

bool GlRenderer::init() {
  GlslDialect dialect = window_.glslDialect();
  sceneProgram_ = GlProgram(kSceneShader, dialect);
  shadowProgram_ = GlProgram(kShadowShader, dialect);
  canvasProgram_ = GlProgram(kCanvasShader, dialect);
  if (!sceneProgram_.valid() || !shadowProgram_.valid() || !canvasProgram_.valid()) return false;

  glGenBuffers(1, &instanceBuffer_);

  glGenTextures(1, &shadowTexture_);
  glBindTexture(GL_TEXTURE_2D, shadowTexture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, options_.shadowMapSize, options_.shadowMapSize, 0,
               GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  // Linear filtering with comparison gives each tap a 2x2 percentage-closer sample.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &shadowFramebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
  GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    log::error("GlRenderer: shadow map framebuffer of " + std::to_string(options_.shadowMapSize) +
               " px is incomplete (status " + std::to_string(status) + ")");
    return false;
  }

  glGenVertexArrays(1, &canvasVao_);
  glGenBuffers(1, &canvasBuffer_);
  glBindVertexArray(canvasVao_);
  glBindBuffer(GL_ARRAY_BUFFER, canvasBuffer_);
  const GLsizei stride = sizeof(CanvasVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, byteOffset(offsetof(CanvasVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, byteOffset(offsetof(CanvasVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, byteOffset(offsetof(CanvasVertex, color)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, byteOffset(offsetof(CanvasVertex, local)));
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 3, GL_FLOAT, GL_FALSE, stride, byteOffset(offsetof(CanvasVertex, shape)));
  glBindVertexArray(0);
  return true;
}

GlRenderer::~GlRenderer() {
  for (GpuMesh& m : meshes_) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vertexBuffer);
    glDeleteBuffers(1, &m.indexBuffer);
  }
  glDeleteBuffers(1, &instanceBuffer_);
  glDeleteFramebuffers(1, &shadowFramebuffer_);
  glDeleteTextures(1, &shadowTexture_);
  glDeleteVertexArrays(1, &canvasVao_);
  glDeleteBuffers(1, &canvasBuffer_);
}

MeshId GlRenderer::uploadMesh(const MeshData& mesh) {
  std::string problem = meshProblem(mesh);
  if (!problem.empty()) {
    log::error("GlRenderer::uploadMesh: " + problem);
    return kInvalidMesh;
  }
  std::vector<float> vertices;
  vertices.reserve(mesh.positions.size() * 6);
  for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
    const Vec3& p = mesh.positions[i];
    const Vec3& n = mesh.normals[i];
    vertices.insert(vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
  }
  GpuMesh gpu;
  gpu.indexCount = static_cast<GLsizei>(mesh.indices.size());
  glGenVertexArrays(1, &gpu.vao);
  glGenBuffers(1, &gpu.vertexBuffer);
  glGenBuffers(1, &gpu.indexBuffer);
  glBindVertexArray(gpu.vao);
  glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
               GL_STATIC_DRAW);
  glEnableVertexAttribArray(kAttribPosition);
  glVertexAttribPointer(kAttribPosition, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), byteOffset(0));
  glEnableVertexAttribArray(kAttribNormal);
  glVertexAttribPointer(kAttribNormal, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), byteOffset(3 * sizeof(float)));
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
               mesh.indices.data(), GL_STATIC_DRAW);
  for (GLuint a = kAttribModel; a <= kAttribColor; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  glBindVertexArray(0);
  meshes_.push_back(gpu);
  return static_cast<MeshId>(meshes_.size());
}

void GlRenderer::beginFrame(const Camera& camera, const DirectionalLight& light, const Environment& environment) {
  camera_ = camera;
  light_ = light;
  environment_ = environment;
  viewport_ = window_.drawableSize();
  batcher_.clear();
  canvases_.clear();
  current_ = {};
}

void GlRenderer::submit(const DrawItem& item) {
  if (item.mesh == kInvalidMesh || item.mesh > meshes_.size()) {
    ++current_.droppedItems;
    return;
  }
  batcher_.add(item);
  ++current_.drawItems;
}

void GlRenderer::drawCanvas(const CanvasDrawList& canvas) { canvases_.push_back(canvas); }

void GlRenderer::endFrame() {
  batcher_.build();
  uploadInstances();
  Mat4 lightViewProjection = shadowViewProjection(light_, options_.shadowMapSize);
  if (light_.castShadows) renderShadowMap(lightViewProjection);
  renderScene(lightViewProjection);
  renderCanvas();
  textCache_.endFrame();
  glBindVertexArray(0);
  last_ = current_;
}

void GlRenderer::uploadInstances() {
  const auto& instances = batcher_.instances();
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(InstanceData)),
               instances.empty() ? nullptr : instances.data(), GL_STREAM_DRAW);
}

// GL 3.3 and GLES 3.0 lack base-instance draws, so each batch points the instance attributes
// at its own slice of the shared instance buffer.
void GlRenderer::drawBatch(const DrawBatch& batch) {
  const GpuMesh& mesh = meshes_[batch.mesh - 1];
  glBindVertexArray(mesh.vao);
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  std::size_t base = static_cast<std::size_t>(batch.firstInstance) * sizeof(InstanceData);
  const GLsizei stride = sizeof(InstanceData);
  for (GLuint column = 0; column < 4; ++column)
    glVertexAttribPointer(kAttribModel + column, 4, GL_FLOAT, GL_FALSE, stride,
                          byteOffset(base + column * sizeof(Vec4)));
  glVertexAttribPointer(kAttribColor, 4, GL_FLOAT, GL_FALSE, stride, byteOffset(base + offsetof(InstanceData, color)));
  glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr, batch.instanceCount);
}

void GlRenderer::renderShadowMap(const Mat4& lightViewProjection) {
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
  glViewport(0, 0, options_.shadowMapSize, options_.shadowMapSize);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);  // single-sided planes must still cast shadows
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 2.0f);
  glUseProgram(shadowProgram_.id());
  glUniformMatrix4fv(shadowProgram_.uniform("uLightViewProjection"), 1, GL_FALSE, glm::value_ptr(lightViewProjection));
  for (const DrawBatch& batch : batcher_.batches()) {
    if (batch.translucent) continue;
    drawBatch(batch);
    ++current_.shadowDrawCalls;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderer::renderScene(const Mat4& lightViewProjection) {
  glViewport(0, 0, viewport_.x, viewport_.y);
  const Color& clear = environment_.clearColor;
  glClearColor(clear.r, clear.g, clear.b, 1.0f);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);  // Camera::view mirrors Z, which reverses the on-screen winding

  const GlProgram& p = sceneProgram_;
  glUseProgram(p.id());
  Mat4 viewProjection = camera_.viewProjection();
  glUniformMatrix4fv(p.uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
  glUniformMatrix4fv(p.uniform("uLightViewProjection"), 1, GL_FALSE, glm::value_ptr(lightViewProjection));
  Vec3 toLight = -glm::normalize(light_.direction);
  glUniform3f(p.uniform("uToLight"), toLight.x, toLight.y, toLight.z);
  setColor3(p.uniform("uLightColor"), light_.color, light_.intensity);
  setColor3(p.uniform("uSkyColor"), environment_.skyColor, environment_.ambientIntensity);
  setColor3(p.uniform("uGroundColor"), environment_.groundColor, environment_.ambientIntensity);
  glUniform1f(p.uniform("uShadowStrength"), light_.castShadows ? light_.shadowStrength : 0.0f);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, shadowTexture_);
  glUniform1i(p.uniform("uShadowMap"), 0);
  float texel = 1.0f / static_cast<float>(options_.shadowMapSize);
  glUniform2f(p.uniform("uShadowTexel"), texel, texel);
  glUniform3f(p.uniform("uCameraPosition"), camera_.position.x, camera_.position.y, camera_.position.z);
  setColor3(p.uniform("uFogColor"), environment_.fogColor, 1.0f);
  glUniform3f(p.uniform("uFog"), environment_.fogStart, environment_.fogEnd, environment_.fog ? 1.0f : 0.0f);

  glDisable(GL_BLEND);
  bool blending = false;
  for (const DrawBatch& batch : batcher_.batches()) {
    if (batch.translucent && !blending) {  // translucent batches are sorted last
      blending = true;
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
    }
    drawBatch(batch);
    ++current_.sceneDrawCalls;
  }
  glDepthMask(GL_TRUE);
}

void GlRenderer::renderCanvas() {
  std::vector<CanvasVertex> vertices;
  struct Draw {
    GLuint texture;  // 0 for rectangles
    GLint first;
    GLsizei count;
  };
  std::vector<Draw> draws;
  // A text is a textured quad, with its outline's quad drawn first, under it; consecutive rectangles share one draw.
  const auto addTextQuad = [&](GLuint texture, Vec2 origin, Vec2 size, const Color& color) {
    const GLint first = static_cast<GLint>(vertices.size());
    const Vec4 c = color.vec();
    const Vec3 shape{0.0f};
    appendQuad(vertices, {{{origin, {0, 0}, c, {}, shape},
                           {origin + Vec2(size.x, 0), {1, 0}, c, {}, shape},
                           {origin + size, {1, 1}, c, {}, shape},
                           {origin + Vec2(0, size.y), {0, 1}, c, {}, shape}}});
    draws.push_back({texture, first, static_cast<GLsizei>(vertices.size()) - first});
  };
  for (const CanvasDrawList& canvas : canvases_) {
    for (const CanvasRun& run : canvasRuns(canvas)) {
      if (run.text) {
        const auto& text = std::get<CanvasText>(canvas.elements()[run.first]);
        const GlTextTexture& t = textCache_.get(text.text, text.pixelSize);
        if (!t.texture) continue;
        const Vec2 o = alignedTextOrigin(text, t.size);
        if (text.outlineWidth > 0) {
          const GlTextTexture& ring = textCache_.get(text.text, text.pixelSize, text.outlineWidth);
          if (ring.texture)
            addTextQuad(ring.texture, o - Vec2(static_cast<float>(text.outlineWidth)), ring.size, text.outlineColor);
        }
        addTextQuad(t.texture, o, t.size, text.color);
        continue;
      }
      GLint first = static_cast<GLint>(vertices.size());
      for (std::size_t i = run.first; i < run.first + run.count; ++i) {
        const auto& rect = std::get<CanvasRect>(canvas.elements()[i]);
        auto corners = rectCorners(rect);
        Vec2 h = rect.size * 0.5f;
        Vec3 shape{h, std::clamp(rect.cornerRadius, 0.0f, std::min(h.x, h.y))};
        Vec4 c = rect.color.vec();
        appendQuad(vertices, {{{corners[0], {0, 0}, c, {-h.x, -h.y}, shape},
                               {corners[1], {1, 0}, c, {h.x, -h.y}, shape},
                               {corners[2], {1, 1}, c, {h.x, h.y}, shape},
                               {corners[3], {0, 1}, c, {-h.x, h.y}, shape}}});
      }
      draws.push_back({0, first, static_cast<GLsizei>(vertices.size()) - first});
    }
  }
  if (draws.empty()) return;

  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(canvasProgram_.id());
  glUniform2f(canvasProgram_.uniform("uScreenSize"), static_cast<float>(viewport_.x), static_cast<float>(viewport_.y));
  glUniform1i(canvasProgram_.uniform("uTexture"), 0);
  GLint textured = canvasProgram_.uniform("uTextured");
  glBindVertexArray(canvasVao_);
  glBindBuffer(GL_ARRAY_BUFFER, canvasBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(CanvasVertex)), vertices.data(),
               GL_STREAM_DRAW);
  glActiveTexture(GL_TEXTURE0);
  for (const Draw& d : draws) {
    glUniform1i(textured, d.texture ? 1 : 0);
    if (d.texture) glBindTexture(GL_TEXTURE_2D, d.texture);
    glDrawArrays(GL_TRIANGLES, d.first, d.count);
    ++current_.canvasDrawCalls;
  }
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
}

Image GlRenderer::readPixels() const {
  Image image;
  glm::ivec2 size = window_.drawableSize();
  image.width = size.x;
  image.height = size.y;
  image.rgba.resize(static_cast<std::size_t>(size.x) * size.y * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
  return image;
}

}  // namespace sw
