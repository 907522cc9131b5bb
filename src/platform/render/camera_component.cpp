#include "platform/render/camera_component.h"

#include "platform/core/reflect.h"
#include "platform/core/scene.h"
#include "platform/render/render_system.h"

namespace sw {

void CameraComponent::reflect(Reflect<CameraComponent>& r) {
  r.field("FieldOfView", &CameraComponent::FieldOfView)
      .field("Near", &CameraComponent::Near)
      .field("Far", &CameraComponent::Far)
      .runInEditMode();
}

Camera CameraComponent::view() const {
  Camera camera;
  camera.position = transform().position();
  camera.rotation = transform().rotation();
  camera.verticalFovDegrees = FieldOfView;
  camera.nearPlane = Near;
  camera.farPlane = Far;
  camera.viewportSize = scene().system<RenderSystem>().screenSize();
  return camera;
}

Vec3 CameraComponent::worldToScreen(const Vec3& point) const { return view().worldToScreen(point); }

CameraComponent* CameraComponent::main(Scene& scene) {
  const auto* system = scene.findSystem<RenderSystem>();
  if (!system) return nullptr;
  CameraComponent* first = nullptr;
  for (const auto& camera : system->cameras()) {
    if (!camera) continue;
    if (camera->gameObject().compareTag("MainCamera")) return camera.get();
    if (!first) first = camera.get();
  }
  return first;
}

}  // namespace sw
