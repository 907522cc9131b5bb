#pragma once
#include <vector>

#include "platform/core/ref.h"
#include "platform/core/scene_system.h"
#include "platform/render/camera_component.h"
#include "platform/render/environment_component.h"
#include "platform/render/light_component.h"
#include "platform/render/mesh_holder.h"
#include "platform/render/renderer.h"
#include "platform/render/renderer_component.h"

namespace sw {

// The scene's cameras, lights, environments and renderers (each listed while active and
// enabled, in the order they were enabled), and how they reach a Renderer.
class RenderSystem : public SceneSystem {
public:
  explicit RenderSystem(Scene& scene) : SceneSystem(scene) {}

  // Drawable pixels, set by the platform every frame.
  void setScreenSize(const Vec2& size) { screenSize_ = size; }
  Vec2 screenSize() const { return screenSize_; }

  // Begins the renderer's frame with the main camera, the first light and the first environment
  // (defaults where the scene has none) and submits every renderer's meshes. The caller draws
  // the canvas and ends the frame.
  void draw(Renderer& renderer);
  // Editor gizmo: a wire cube drawn with the next frame only (centre and total size, world space).
  void drawWireCube(const Vec3& centre, const Vec3& size, const Color& color);

  const std::vector<Ref<CameraComponent>>& cameras() const { return cameras_; }
  LightComponent* light() const;
  EnvironmentComponent* environment() const;

  void add(RendererComponent& c) { renderers_.emplace_back(&c); }
  void add(CameraComponent& c) { cameras_.emplace_back(&c); }
  void add(LightComponent& c) { lights_.emplace_back(&c); }
  void add(EnvironmentComponent& c) { environments_.emplace_back(&c); }
  void remove(RendererComponent& c) { drop(renderers_, c); }
  void remove(CameraComponent& c) { drop(cameras_, c); }
  void remove(LightComponent& c) { drop(lights_, c); }
  void remove(EnvironmentComponent& c) { drop(environments_, c); }

private:
  template <class T>
  static void drop(std::vector<Ref<T>>& list, const T& c) {
    std::erase_if(list, [&c](const Ref<T>& r) { return !r || r.get() == &c; });
  }
  void drawGizmos(Renderer& renderer);

  struct WireCube {
    Vec3 centre;
    Vec3 size;
    Color color;
  };
  std::vector<WireCube> gizmos_;

  Vec2 screenSize_{1280.0f, 720.0f};
  std::vector<Ref<RendererComponent>> renderers_;
  std::vector<Ref<CameraComponent>> cameras_;
  std::vector<Ref<LightComponent>> lights_;
  std::vector<Ref<EnvironmentComponent>> environments_;
  std::vector<MeshDraw> draws_;  // reused each frame
};

}  // namespace sw
