/*
 * Keeps a scene's enabled render components in lists and turns them into one frame's submissions.
 * Components add themselves on enable and leave on disable. Drawing settles the camera, sun and
 * environment first, because beginFrame needs all three, then submits the collected meshes and
 * last the queued wire cubes.
 */
#include "platform/render/render_system.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

#include "platform/core/scene.h"

namespace sw {

template <class Self>
void RenderTracked<Self>::onEnable() {
  scene().template system<RenderSystem>().add(static_cast<Self&>(*this));
}

template <class Self>
void RenderTracked<Self>::onDisable() {
  // This lookup can come back null, so disabling a component in a scene without a RenderSystem
  // does nothing.
  if (auto* system = scene().template findSystem<RenderSystem>()) system->remove(static_cast<Self&>(*this));
}

// The member templates are defined in this .cpp, so a new tracked component type needs its own
// instantiation here or it will not link.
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
  // Matters only to the fallback camera: a main camera's view replaces the whole struct.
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
    MeshId id = renderer.meshFor(d.holder->drawMesh());
    // The holder's scale is the right-hand factor, so it stretches the mesh in its own space
    // before the draw's model matrix places it.
    if (id != kInvalidMesh) renderer.submit({id, d.model * glm::scale(Mat4(1.0f), d.holder->drawScale()), d.color});
  }
  drawGizmos(renderer);
}

void RenderSystem::drawWireCube(const Vec3& centre, const Vec3& size, const Color& color) {
  gizmos_.push_back({centre, size, color});
}

// Each wire cube is its twelve edges, as thin boxes of the one unit box mesh.
void RenderSystem::drawGizmos(Renderer& renderer) {
  if (gizmos_.empty()) return;
  MeshKey unitBox;
  unitBox.size = Vec3(1);
  MeshId box = renderer.meshFor(*sharedMesh(unitBox));
  for (const WireCube& cube : gizmos_) {
    // Three percent of the longest side, never below 0.03: a 4 x 2 x 1 cube gets edges 0.12 thick.
    const float thickness = 0.03f * std::max({cube.size.x, cube.size.y, cube.size.z, 1.0f});
    Vec3 half = cube.size * 0.5f;
    for (int axis = 0; axis < 3; ++axis) {
      Vec3 edge(thickness);
      // One thickness longer than the side, so the edges fill the corners: 4 becomes 4.12,
      // reaching 0.06 past each end.
      edge[axis] = cube.size[axis] + thickness;
      const int a = (axis + 1) % 3, b = (axis + 2) % 3;
      for (float sa : {-1.0f, 1.0f})
        for (float sb : {-1.0f, 1.0f}) {
          Vec3 at = cube.centre;
          at[a] += sa * half[a];
          at[b] += sb * half[b];
          Mat4 model = glm::scale(glm::translate(Mat4(1), at), edge);
          if (box != kInvalidMesh) renderer.submit({box, model, cube.color});
        }
    }
  }
  gizmos_.clear();
}

}  // namespace sw
