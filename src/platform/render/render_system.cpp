#include "platform/render/render_system.h"

#include "platform/core/scene.h"

namespace sw {

template <class Self>
void RenderTracked<Self>::onEnable() {
  scene().template system<RenderSystem>().add(static_cast<Self&>(*this));
}

template <class Self>
void RenderTracked<Self>::onDisable() {
  if (auto* system = scene().template findSystem<RenderSystem>()) system->remove(static_cast<Self&>(*this));
}

template class RenderTracked<RendererComponent>;
template class RenderTracked<CameraComponent>;
template class RenderTracked<LightComponent>;
template class RenderTracked<EnvironmentComponent>;

namespace {

// The lists hold only active and enabled components.
template <class T>
T* first(const std::vector<Ref<T>>& list) {
  for (const auto& c : list)
    if (c) return c.get();
  return nullptr;
}

}  // namespace

LightComponent* RenderSystem::light() const { return first(lights_); }

EnvironmentComponent* RenderSystem::environment() const { return first(environments_); }

void RenderSystem::draw(Renderer& renderer) {
  Camera camera;
  camera.viewportSize = screenSize_;
  if (CameraComponent* main = CameraComponent::main(scene())) camera = main->view();
  DirectionalLight sun;
  if (LightComponent* source = light())
    sun = source->light(camera);
  else
    sun.shadowBox = shadowBoxFor(camera, sun.shadowBox.halfExtent);
  EnvironmentComponent* settings = environment();
  renderer.beginFrame(camera, sun, settings ? settings->environment() : Environment{});

  draws_.clear();
  for (const auto& r : renderers_)
    if (r) r->collectDraws(draws_);
  for (const MeshDraw& d : draws_) {
    MeshId id = meshId(renderer, *d.holder);
    if (id != kInvalidMesh) renderer.submit({id, d.model, d.color});
  }
}

MeshId RenderSystem::meshId(Renderer& renderer, const MeshHolder& holder) {
  if (uploadedTo_ != &renderer) {
    uploaded_.clear();
    uploadedTo_ = &renderer;
  }
  MeshKey key = holder.key();
  auto it = uploaded_.find(key);
  // A mesh the renderer refused stays refused: it logged why once.
  if (it == uploaded_.end()) it = uploaded_.emplace(key, renderer.uploadMesh(holder.mesh())).first;
  return it->second;
}

}  // namespace sw
