#include "platform/render/gl_renderer.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cstddef>
#include <variant>

#include "platform/core/log.h"

namespace sw {
namespace {

// Clears the depth of the rectangle of the bound framebuffer.
void clearDepth(int x, int y, int width, int height) {
  // Callers pass strips that may have no width or height. A negative size would make glScissor
  // fail and keep the previous rectangle, so the clear would hit the wrong texels.
  if (width <= 0 || height <= 0) return;
  glEnable(GL_SCISSOR_TEST);
  glScissor(x, y, width, height);
  glClear(GL_DEPTH_BUFFER_BIT);
  // The scissor test is left off, so a caller that wants its own scissor rectangle has to enable
  // it after this call, as renderLayer does.
  glDisable(GL_SCISSOR_TEST);
}

// A depth texture and the framebuffer that draws into it; false when the framebuffer is incomplete.
// Ones made before go first, so the old storage is freed before the new is taken, not after.
bool makeDepthTarget(GLuint& framebuffer, GLuint& texture, glm::ivec2 size) {
  glDeleteFramebuffers(1, &framebuffer);
  glDeleteTextures(1, &texture);
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size.x, size.y, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  // Complete without mipmaps: a copy between textures refuses an incomplete texture.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
  GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return status == GL_FRAMEBUFFER_COMPLETE;
}

// The size of a render target that is to hold at least `needed` texels, made `fitted` (the need
// rounded up to the caller's steps) when it is made anew: `current` while it holds them and has
// less than four times the area fitted has, so a view that changes a little does not make it
// again, and a wide shot's memory is given back once the view has narrowed.
glm::ivec2 targetSizeFor(glm::ivec2 current, glm::ivec2 needed, glm::ivec2 fitted) {
  const auto area = [](glm::ivec2 size) { return static_cast<long long>(size.x) * size.y; };
  const bool oversized = area(current) >= 4 * area(fitted);
  if (glm::all(glm::lessThanEqual(needed, current)) && !oversized) return current;
  return oversized ? fitted : glm::max(current, fitted);
}

// Powers of two: the lit pass reads the map through coordinates scaled by its size, and a scale by
// a power of two is exact, so every tap reads and weighs the texels it would in the whole map.
int powerOfTwoAtLeast(int n) {
  int p = 1;
  while (p < n) p *= 2;
  return p;
}

// For the bound 2D texture: bilinear reads that stop at its edge.
void sampleLinearClamped() {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// 16 floats of model matrix, 4 of colour and 1 of variant make 21, or 84 bytes per instance.
// Padding or a new member would change the stride, and drawBatch would need to follow.
static_assert(sizeof(InstanceData) == 21 * sizeof(float), "instance attributes assume a tightly packed layout");

// One corner of a canvas triangle. GlRenderer::init describes these members to GL as attributes 0
// to 4, so a change of type or a new member needs a matching change there.
struct CanvasVertex {
  Vec2 position;
  Vec2 uv;
  Vec4 color;
  Vec2 local;  // offset from the rectangle centre, unrotated
  Vec3 shape;  // half size, corner radius
};

// With a buffer bound to GL_ARRAY_BUFFER, GL takes the pointer argument of glVertexAttribPointer
// as a byte offset into that buffer.
const void* byteOffset(std::size_t bytes) { return reinterpret_cast<const void*>(bytes); }

void setColor3(GLint location, const Color& c, float scale) {
  glUniform3f(location, c.r * scale, c.g * scale, c.b * scale);
}

// The corners must come in order round the quad: the triangles are 0-1-2 and 0-2-3, sharing the
// diagonal from 0 to 2. Each quad therefore adds six vertices.
void appendQuad(std::vector<CanvasVertex>& out, const std::array<CanvasVertex, 4>& q) {
  for (int i : {0, 1, 2, 0, 2, 3}) out.push_back(q[static_cast<std::size_t>(i)]);
}

}  // namespace

// The constructor is private, so std::make_unique cannot reach it. When init fails, the half-made
// renderer is destroyed here and its destructor frees whatever was already created.
std::unique_ptr<GlRenderer> GlRenderer::create(Window& window, const GlRendererOptions& options) {
  std::unique_ptr<GlRenderer> renderer(new GlRenderer(window, options));
  if (!renderer->init()) return nullptr;
  return renderer;
}

GlRenderer::GlRenderer(Window& window, const GlRendererOptions& options) : window_(window), options_(options) {}

bool GlRenderer::init() {
  if (!(options_.renderScale > 0.0f && options_.renderScale <= 1.0f)) {
    log::error("GlRenderer: render scale " + std::to_string(options_.renderScale) +
               " is outside (0, 1]; drawing at full scale");
    options_.renderScale = 1.0f;
  }
  GlslDialect dialect = window_.glslDialect();
  sceneProgram_ = GlProgram(kSceneShader, dialect);
  unshadowedProgram_ = GlProgram(kUnshadowedSceneShader, dialect);
  shadowProgram_ = GlProgram(kShadowShader, dialect);
  upscaleProgram_ = GlProgram(kUpscaleShader, dialect);
  smoothEdgesProgram_ = GlProgram(kSmoothEdgesShader, dialect);
  copySceneProgram_ = GlProgram(kCopySceneShader, dialect);
  canvasProgram_ = GlProgram(kCanvasShader, dialect);
  for (const GlProgram* p : {&sceneProgram_, &unshadowedProgram_, &shadowProgram_, &upscaleProgram_,
                             &smoothEdgesProgram_, &copySceneProgram_, &canvasProgram_})
    if (!p->valid()) return false;

  glGenBuffers(1, &instanceBuffer_);
  // The still shadow layer is copied into the shadow map depth for depth.
  layerUsable_ = options_.cacheStillShadows && gl::canCopyImages();

  glGenVertexArrays(1, &emptyVao_);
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

// The GL context must still be current here. Names that were never created are 0, which the
// glDelete calls ignore. The programs are members and are released by their own destructors after
// this body.
GlRenderer::~GlRenderer() {
  for (GpuFamily& f : families_) {
    glDeleteVertexArrays(1, &f.vao);
    glDeleteBuffers(1, &f.indexBuffer);
    glDeleteTextures(1, &f.vertexTexture);
  }
  glDeleteBuffers(1, &instanceBuffer_);
  glDeleteFramebuffers(1, &shadowFramebuffer_);
  glDeleteTextures(1, &shadowTexture_);
  glDeleteFramebuffers(1, &layerFramebuffer_);
  glDeleteTextures(1, &layerTexture_);
  glDeleteFramebuffers(1, &scaledFramebuffer_);
  glDeleteTextures(1, &scaledColor_);
  glDeleteRenderbuffers(1, &scaledDepth_);
  glDeleteVertexArrays(1, &emptyVao_);
  glDeleteVertexArrays(1, &canvasVao_);
  glDeleteBuffers(1, &canvasBuffer_);
}

// Only the vertices are gathered here; the texture is made in endFrame by uploadFamilies, so
// several meshes joining one family before then cost a single upload.
MeshId GlRenderer::uploadMesh(const MeshData& mesh) {
  std::string problem = meshProblem(mesh);
  if (!problem.empty()) {
    log::error("GlRenderer::uploadMesh: " + problem);
    return kInvalidMesh;
  }
  const MeshId id = batcher_.addMesh(mesh);
  const MeshSlot& slot = batcher_.slot(id);
  // The batcher numbers the families and families_ is indexed by the same number, so an index
  // equal to the current size means this mesh opened a new one. Only that first mesh's indices and
  // vertex count are kept, so later members must have the same triangle list and vertex count.
  if (slot.family == static_cast<int>(families_.size())) {
    GpuFamily family;
    family.indexCount = static_cast<GLsizei>(mesh.indices.size());
    family.vertexCount = static_cast<int>(mesh.positions.size());
    glGenVertexArrays(1, &family.vao);
    glGenBuffers(1, &family.indexBuffer);
    glGenTextures(1, &family.vertexTexture);
    glBindVertexArray(family.vao);
    // The element buffer binding is stored in the vertex array, so drawBatch gets the indices by
    // binding the vertex array alone.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, family.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    // Divisor 1 advances these attributes once per instance instead of once per vertex. Their
    // pointers are not set here, because they depend on the batch; drawBatch sets them before each
    // draw.
    for (GLuint a = kAttribModel; a <= kAttribVariant; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    families_.push_back(std::move(family));
  }
  GpuFamily& family = families_[static_cast<std::size_t>(slot.family)];
  // Two texels per vertex, position then normal, with members laid end to end. In a family of 100
  // vertices each member takes 200 texels, so the third one starts at texel 400.
  for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
    family.texels.emplace_back(mesh.positions[i], 1.0f);
    family.texels.emplace_back(mesh.normals[i], 0.0f);
  }
  family.changed = true;
  return id;
}

// A family's texture is made again whole when members joined: that happens while a level's
// shapes are first drawn, not in play.
void GlRenderer::uploadFamilies() {
  glActiveTexture(GL_TEXTURE1);
  for (GpuFamily& family : families_) {
    if (!family.changed) continue;
    family.changed = false;
    const std::size_t used = family.texels.size();
    // Rounds up to whole rows: if the width were 1000, 2500 texels would need 3 rows and be padded
    // to 3000.
    const std::size_t rows = (used + kVertexTextureWidth - 1) / kVertexTextureWidth;
    family.texels.resize(rows * kVertexTextureWidth);
    glBindTexture(GL_TEXTURE_2D, family.vertexTexture);
    // The default minifying filter expects mipmaps, which this texture does not have; without this
    // it would be incomplete and could not be read.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, kVertexTextureWidth, static_cast<GLsizei>(rows), 0, GL_RGBA, GL_FLOAT,
                 family.texels.data());
    // The padding of the last row is the texture's only: a member that joins later must follow
    // the one before it directly, where the shaders look for it.
    family.texels.resize(used);
  }
  glActiveTexture(GL_TEXTURE0);
}

// Forgets everything collected for the previous frame, so items and canvases must be submitted
// after this call. The drawable size is read once here, so the passes of a frame agree on it even
// if the window is resized meanwhile.
void GlRenderer::beginFrame(const Camera& camera, const DirectionalLight& light, const Environment& environment) {
  camera_ = camera;
  light_ = light;
  environment_ = environment;
  viewport_ = window_.drawableSize();
  batcher_.clear();
  canvases_.clear();
  current_ = {};
}

// An item whose mesh the batcher does not know, such as kInvalidMesh from a refused upload, is
// counted as dropped and the frame goes on without it.
void GlRenderer::submit(const DrawItem& item) {
  if (!batcher_.knows(item.mesh)) {
    ++current_.droppedItems;
    return;
  }
  batcher_.add(item);
  ++current_.drawItems;
}

void GlRenderer::drawCanvas(const CanvasDrawList& canvas) { canvases_.push_back(canvas); }

void GlRenderer::endFrame() {
  batcher_.build(camera_, light_, options_.shadowMapSize, layerUsable_ ? &stillShadows_ : nullptr);
  using Work = StillShadowLayer::Work;
  if (batcher_.layerWork() == Work::Rebuild && !layerReady(stillShadows_.view().texels))
    batcher_.build(camera_, light_, options_.shadowMapSize);
  const auto instancesOf = [](const std::vector<DrawBatch>& batches) {
    int n = 0;
    for (const DrawBatch& b : batches) n += b.instanceCount;
    return n;
  };
  current_.sceneInstances = batcher_.sceneInstanceCount();
  current_.shadowInstances = instancesOf(batcher_.shadowBatches());
  current_.layerInstances = instancesOf(batcher_.layerBatches());
  current_.layerRebuilds = batcher_.layerWork() == Work::Rebuild ? 1 : 0;
  current_.layerRepairs = batcher_.layerWork() == Work::Repair ? 1 : 0;
  current_.layerSlides = batcher_.layerWork() == Work::Slide ? 1 : 0;
  current_.layerAdds = batcher_.layerWork() == Work::Add ? 1 : 0;
  current_.shadowTexels = batcher_.shadowView().texels;
  uploadFamilies();
  uploadInstances();
  const bool shadows = !batcher_.shadowView().empty() && shadowMapReady(batcher_.shadowView().texels);
  batcher_.markTiles(sceneSize(), !options_.skipIdleTiles);
  current_.shadowedTiles = batcher_.shadowTiles().markedCount();
  current_.edgeTiles = batcher_.edgeTiles().markedCount();
  current_.tiles = batcher_.shadowTiles().tileCount();
  if (shadows) renderShadowMap();
  renderScene(shadows);
  renderCanvas();
  textCache_.endFrame();
  glBindVertexArray(0);
  last_ = current_;
}

// One buffer holds the instances of the scene, shadow and layer batches together, and each batch
// is a slice of it. It is specified anew every frame, so the driver can hand out fresh storage
// rather than wait for draws still reading the old one.
void GlRenderer::uploadInstances() {
  const auto& instances = batcher_.instances();
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(InstanceData)),
               instances.empty() ? nullptr : instances.data(), GL_STREAM_DRAW);
}

// GL 3.3 and GLES 3.0 lack base-instance draws, so each batch points the instance attributes
// at its own slice of the shared instance buffer.
void GlRenderer::drawBatch(const GlProgram& program, const DrawBatch& batch) {
  // The given program must already be in use, because glUniform1i acts on the current program
  // whatever object supplied the location.
  const GpuFamily& family = families_[static_cast<std::size_t>(batch.family)];
  glBindVertexArray(family.vao);
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  // With 84 bytes per instance, a batch whose firstInstance is 10 starts at byte 840, and column 2
  // of its model matrix at 840 + 2 * 16 = 872.
  std::size_t base = static_cast<std::size_t>(batch.firstInstance) * sizeof(InstanceData);
  const GLsizei stride = sizeof(InstanceData);
  for (GLuint column = 0; column < 4; ++column)
    glVertexAttribPointer(kAttribModel + column, 4, GL_FLOAT, GL_FALSE, stride,
                          byteOffset(base + column * sizeof(Vec4)));
  glVertexAttribPointer(kAttribColor, 4, GL_FLOAT, GL_FALSE, stride, byteOffset(base + offsetof(InstanceData, color)));
  glVertexAttribPointer(kAttribVariant, 1, GL_FLOAT, GL_FALSE, stride,
                        byteOffset(base + offsetof(InstanceData, variant)));
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, family.vertexTexture);
  // Back to unit 0, so that later texture binds do not replace the vertex texture. The shadow map
  // that renderScene bound there stays untouched between batches.
  glActiveTexture(GL_TEXTURE0);
  glUniform1i(program.uniform("uVertexCount"), family.vertexCount);
  glDrawElementsInstanced(GL_TRIANGLES, family.indexCount, GL_UNSIGNED_INT, nullptr, batch.instanceCount);
}

bool GlRenderer::shadowMapReady(glm::ivec2 texels) {
  if (shadowMapFailed_) return false;
  // The lit pass's filter taps read a texel past the part in use.
  const glm::ivec2 whole(options_.shadowMapSize);
  const glm::ivec2 needed = glm::min(texels + 2, whole);
  const glm::ivec2 fitted = glm::min(glm::ivec2(powerOfTwoAtLeast(needed.x), powerOfTwoAtLeast(needed.y)), whole);
  const glm::ivec2 size = targetSizeFor(shadowMapSize_, needed, fitted);
  if (size == shadowMapSize_) return true;
  const bool complete = makeDepthTarget(shadowFramebuffer_, shadowTexture_, size);
  shadowMapSize_ = size;
  // Linear filtering with comparison gives each tap a 2x2 percentage-closer sample.
  glBindTexture(GL_TEXTURE_2D, shadowTexture_);
  sampleLinearClamped();
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  if (!complete) {
    log::error("GlRenderer: shadow map framebuffer of " + std::to_string(size.x) + "x" + std::to_string(size.y) +
               " px is incomplete");
    shadowMapFailed_ = true;
    return false;
  }
  return true;
}

bool GlRenderer::layerReady(glm::ivec2 texels) {
  // In steps, as the layer is only copied from, never read through coordinates.
  const glm::ivec2 size = targetSizeFor(layerSize_, texels, (texels + 255) / 256 * 256);
  if (size == layerSize_) return true;
  if (makeDepthTarget(layerFramebuffer_, layerTexture_, size)) {
    layerSize_ = size;
    return true;
  }
  log::error("GlRenderer: the still shadow layer of " + std::to_string(size.x) + "x" + std::to_string(size.y) +
             " px is incomplete; every caster is drawn into the shadow map each frame");
  layerUsable_ = false;
  return false;
}

// Depth only, both sides of every triangle (single-sided planes must still cast shadows).
void GlRenderer::beginShadowPass(GLuint framebuffer, const ShadowView& view) {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  // The view fills the lower left corner of the target, one texel for one texel, even when the
  // target is larger. Copies and clears elsewhere rely on texel (0, 0) being view.origin.
  glViewport(0, 0, view.texels.x, view.texels.y);
  // Depth clears obey the depth mask, so it has to be on before the callers' clearDepth as well as
  // for the draws.
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes the casters' depths a little away from the light, more on steep slopes, so that lit
  // surfaces do not shadow themselves. It stays enabled until the end of renderShadowMap, and
  // layer and map get the same offset because both passes start here.
  glPolygonOffset(1.5f, 2.0f);
  glUseProgram(shadowProgram_.id());
  glUniformMatrix4fv(shadowProgram_.uniform("uLightViewProjection"), 1, GL_FALSE, glm::value_ptr(view.viewProjection));
  glUniform1i(shadowProgram_.uniform("uVertices"), 1);
}

// Whole, only the texels to repair, or only the casters added on top: always with the whole
// layer's projection, so every texel comes out as a whole redraw would draw it.
void GlRenderer::renderLayer() {
  const ShadowView& layer = stillShadows_.view();
  const StillShadowLayer::Work work = batcher_.layerWork();
  // The kept texels must move before anything is cleared or drawn; after that, a slide is finished
  // in the same way as a repair.
  if (work == StillShadowLayer::Work::Slide) slideLayer();
  beginShadowPass(layerFramebuffer_, layer);
  const bool repair = work == StillShadowLayer::Work::Repair || work == StillShadowLayer::Work::Slide;
  const ShadowView& part = repair ? stillShadows_.repairView() : layer;
  // Origins count texels on one common grid, so the difference is a place within the layer: a part
  // at (400, 50) in a layer at (100, 50) begins at texel (300, 0).
  const glm::ivec2 at = part.origin - layer.origin;
  // Added casters need no clear: the depth test keeps whichever is nearer the light, the depth
  // already in the layer or the new one.
  if (work != StillShadowLayer::Work::Add) clearDepth(at.x, at.y, part.texels.x, part.texels.y);
  // Casters that reach beyond the repaired part would otherwise be drawn again over texels that
  // are already right. This must follow clearDepth, which turns the scissor test off.
  if (repair) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(at.x, at.y, part.texels.x, part.texels.y);
  }
  for (const DrawBatch& batch : batcher_.layerBatches()) drawBatch(shadowProgram_, batch);
  glDisable(GL_SCISSOR_TEST);
}

// What the layer keeps under its new place moves over, in pieces as wide as the move, so that no
// piece is copied onto texels it is still to be read from (a copy within one texture may not overlap).
void GlRenderer::slideLayer() {
  const glm::ivec2 moved = stillShadows_.slid();
  const glm::ivec2 size = stillShadows_.view().texels;
  const int axis = moved.x != 0 ? 0 : 1;
  const int step = std::abs(moved[axis]), kept = size[axis] - step;
  for (int done = 0; done < kept; done += step) {
    const int width = std::min(step, kept - done);
    // Texel t of the layer now is t + moved of before: the pieces start at the end read first.
    const int to = moved[axis] > 0 ? done : size[axis] - done - width;
    glm::ivec2 from(0), at(0), extent = size;
    from[axis] = to + moved[axis];
    at[axis] = to;
    extent[axis] = width;
    gl::copyImage(layerTexture_, from, layerTexture_, at, extent);
  }
}

void GlRenderer::renderShadowMap() {
  const ShadowView& view = batcher_.shadowView();
  // The lit pass's filter taps reach just past the part in use: a margin round it is cleared too.
  const glm::ivec2 cleared = glm::min(view.texels + 2, shadowMapSize_);
  if (layerUsable_ && !stillShadows_.view().empty()) {
    if (batcher_.layerWork() != StillShadowLayer::Work::None) renderLayer();
    const glm::ivec2 from = view.origin - stillShadows_.view().origin;
    gl::copyImage(layerTexture_, from, shadowTexture_, glm::ivec2(0), view.texels);
    beginShadowPass(shadowFramebuffer_, view);
    clearDepth(view.texels.x, 0, cleared.x - view.texels.x, cleared.y);
    clearDepth(0, view.texels.y, view.texels.x, cleared.y - view.texels.y);
  } else {
    beginShadowPass(shadowFramebuffer_, view);
    clearDepth(0, 0, cleared.x, cleared.y);
  }
  for (const DrawBatch& batch : batcher_.shadowBatches()) {
    drawBatch(shadowProgram_, batch);
    ++current_.shadowDrawCalls;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

glm::ivec2 GlRenderer::sceneSize() const {
  return glm::max(glm::ivec2(glm::round(Vec2(viewport_) * options_.renderScale)), glm::ivec2(1));
}

GLuint GlRenderer::sceneTarget() {
  if (options_.renderScale >= 1.0f && !options_.smoothEdges) return 0;
  const glm::ivec2 size = sceneSize();
  if (scaledFramebuffer_ && size == scaledSize_) return scaledFramebuffer_;
  if (!scaledFramebuffer_) {
    glGenFramebuffers(1, &scaledFramebuffer_);
    glGenTextures(1, &scaledColor_);
    glGenRenderbuffers(1, &scaledDepth_);
  }
  scaledSize_ = size;
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, scaledColor_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  sampleLinearClamped();
  glBindRenderbuffer(GL_RENDERBUFFER, scaledDepth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
  glBindFramebuffer(GL_FRAMEBUFFER, scaledFramebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, scaledColor_, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, scaledDepth_);
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    log::error("GlRenderer: the " + std::to_string(size.x) + "x" + std::to_string(size.y) +
               " scene target is incomplete (status " + std::to_string(status) + "); drawing at full scale");
    options_.renderScale = 1.0f;
    return 0;
  }
  return scaledFramebuffer_;
}

void GlRenderer::renderScene(bool shadows) {
  // A frame without meshes (the title) is its clear colour at any scale: it is cleared on the window
  // itself, so the first frame does not wait for the scaled target and its stretch to be set up.
  const GLuint target = batcher_.batches().empty() ? 0 : sceneTarget();
  const glm::ivec2 size = target ? scaledSize_ : viewport_;
  glBindFramebuffer(GL_FRAMEBUFFER, target);
  glViewport(0, 0, size.x, size.y);
  const Color& clear = environment_.clearColor;
  glClearColor(clear.r, clear.g, clear.b, 1.0f);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);  // Camera::view mirrors Z, which reverses the on-screen winding

  setSceneUniforms(unshadowedProgram_, false);
  if (shadows) setSceneUniforms(sceneProgram_, true);
  // Without a shadow map nothing needs its taps.
  const GlProgram& solid = shadows ? sceneProgram_ : unshadowedProgram_;
  glUseProgram(solid.id());
  glDisable(GL_BLEND);
  bool blending = false;
  std::vector<const DrawBatch*> flat;
  for (const DrawBatch& batch : batcher_.batches()) {
    if (batch.flat) {
      flat.push_back(&batch);
      continue;
    }
    if (!flat.empty()) {  // the flat batches follow the other opaque ones
      drawFlatBatches(flat, shadows);
      flat.clear();
      glUseProgram(solid.id());
    }
    if (batch.translucent && !blending) {  // translucent batches are sorted last
      blending = true;
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
    }
    drawBatch(solid, batch);
    ++current_.sceneDrawCalls;
  }
  drawFlatBatches(flat, shadows);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  if (target) upscaleScene();
}

void GlRenderer::drawFlatBatches(const std::vector<const DrawBatch*>& flat, bool shadows) {
  if (flat.empty()) return;
  current_.sceneDrawCalls += static_cast<int>(flat.size());
  const auto draw = [&](const GlProgram& p) {
    for (const DrawBatch* batch : flat) drawBatch(p, *batch);
  };
  glUseProgram(unshadowedProgram_.id());
  if (!shadows) {
    draw(unshadowedProgram_);
    return;
  }
  // The tiles a shadow may fall in first; then the rest in one call, which the depth test keeps
  // off the pixels already drawn (both programs place vertices alike: gl_Position is invariant).
  glUseProgram(sceneProgram_.id());
  glEnable(GL_SCISSOR_TEST);
  for (const PixelRect& r : batcher_.shadowTiles().rects(true)) {
    glScissor(r.origin.x, r.origin.y, r.size.x, r.size.y);
    draw(sceneProgram_);
    ++current_.tileRects;
  }
  glDisable(GL_SCISSOR_TEST);
  glUseProgram(unshadowedProgram_.id());
  glDepthFunc(GL_LESS);
  draw(unshadowedProgram_);
  glDepthFunc(GL_LEQUAL);
}

void GlRenderer::setSceneUniforms(const GlProgram& p, bool shadows) {
  glUseProgram(p.id());
  Mat4 viewProjection = camera_.viewProjection();
  glUniformMatrix4fv(p.uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
  const ShadowView& shadow = batcher_.shadowView();
  const Vec2 mapSize(shadowMapSize_);
  const Vec2 extent = Vec2(shadow.texels) / mapSize;
  // Clip space of the shadow view to the texture coordinates of its corner of the map, and depth 0..1.
  const Mat4 toMap = glm::scale(glm::translate(Mat4(1.0f), Vec3(0.5f * extent, 0.5f)), Vec3(0.5f * extent, 0.5f));
  const Mat4 shadowMatrix = toMap * shadow.viewProjection;
  glUniformMatrix4fv(p.uniform("uShadowMatrix"), 1, GL_FALSE, glm::value_ptr(shadowMatrix));
  const float range = shadow.grid.farPlane - shadow.grid.nearPlane;
  glUniform1f(p.uniform("uShadowBiasScale"), range > 0.0f ? light_.shadowBox.depth / range : 1.0f);
  Vec3 toLight = -glm::normalize(light_.direction);
  glUniform3f(p.uniform("uToLight"), toLight.x, toLight.y, toLight.z);
  setColor3(p.uniform("uLightColor"), light_.color, light_.intensity);
  setColor3(p.uniform("uSkyColor"), environment_.skyColor, environment_.ambientIntensity);
  setColor3(p.uniform("uGroundColor"), environment_.groundColor, environment_.ambientIntensity);
  glUniform1f(p.uniform("uShadowStrength"), shadows ? light_.shadowStrength : 0.0f);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, shadowTexture_);
  glUniform1i(p.uniform("uShadowMap"), 0);
  glUniform1i(p.uniform("uVertices"), 1);
  glUniform2f(p.uniform("uShadowTexel"), 1.0f / mapSize.x, 1.0f / mapSize.y);
  glUniform2f(p.uniform("uShadowExtent"), extent.x, extent.y);
  glUniform3f(p.uniform("uCameraPosition"), camera_.position.x, camera_.position.y, camera_.position.z);
  setColor3(p.uniform("uFogColor"), environment_.fogColor, 1.0f);
  glUniform3f(p.uniform("uFog"), environment_.fogStart, environment_.fogEnd, environment_.fog ? 1.0f : 0.0f);
}

// Stretched over the window, or at full scale copied with its edges smoothed; the canvas then draws
// at full resolution on top. A textured triangle rather than a scaling glBlitFramebuffer: on Mesa
// llvmpipe it is the same bilinear filter for about half the work (measured in docs/benchmarks.md).
void GlRenderer::upscaleScene() {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, viewport_.x, viewport_.y);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, scaledColor_);
  glBindVertexArray(emptyVao_);
  const auto cover = [](const GlProgram& p) {
    glUseProgram(p.id());
    glUniform1i(p.uniform("uScene"), 0);
    glDrawArrays(GL_TRIANGLES, 0, 3);
  };
  if (options_.renderScale < 1.0f) {
    cover(upscaleProgram_);
  } else {
    // A plain copy of it all in one call costs less than one per rectangle between the edges'.
    cover(copySceneProgram_);
    glEnable(GL_SCISSOR_TEST);
    for (const PixelRect& r : batcher_.edgeTiles().rects(true)) {
      glScissor(r.origin.x, r.origin.y, r.size.x, r.size.y);
      cover(smoothEdgesProgram_);
    }
    glDisable(GL_SCISSOR_TEST);
  }
  glEnable(GL_DEPTH_TEST);
}

// Works in two steps: all canvases become one vertex list with a list of draws into it, then the
// buffer is uploaded once and the draws are issued in order. With the depth test off, that order
// alone decides what lies on top.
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
        // Text for which the cache has no texture is skipped along with its outline.
        if (!t.texture) continue;
        const Vec2 o = alignedTextOrigin(text, t.size);
        if (text.outlineWidth > 0) {
          // The ring's quad starts outlineWidth up and to the left of the text: with the text at
          // (100, 40) and a width of 3, it starts at (97, 37).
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
        // The radius cannot exceed the shorter half side: a 200x40 rectangle has half sizes 100
        // and 20, so a radius of 30 becomes 20. Sizes must not be negative, because std::clamp
        // needs its lower bound to be no greater than the upper one.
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
  // Nothing has been changed in GL by this pass yet, so an empty canvas needs no state put back.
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
    // Rectangles and text share one program, and this switch picks between them for each draw. For
    // a rectangle the texture bound before simply stays bound.
    glUniform1i(textured, d.texture ? 1 : 0);
    if (d.texture) glBindTexture(GL_TEXTURE_2D, d.texture);
    glDrawArrays(GL_TRIANGLES, d.first, d.count);
    ++current_.canvasDrawCalls;
  }
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
}

void GlRenderer::setRenderScale(float scale) {
  if (scale > 0.0f && scale <= 1.0f) options_.renderScale = scale;
}

Image GlRenderer::readPixels() const {
  Image image;
  glm::ivec2 size = window_.drawableSize();
  image.width = size.x;
  image.height = size.y;
  // The cast comes first so that the whole product is computed as std::size_t and not as int.
  image.rgba.resize(static_cast<std::size_t>(size.x) * size.y * 4);
  // glReadBuffer applies to the framebuffer bound for reading, so the window has to be bound
  // before the back buffer is chosen.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
  return image;
}

}  // namespace sw
