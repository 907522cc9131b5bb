#include "platform/render/camera_component.h"

#include <cmath>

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
  camera.nearPlane = Near;
  camera.farPlane = Far;
  camera.viewportSize = scene().system<RenderSystem>().screenSize();
  // The field of view spans the screen's shorter side, so a phone held upright sees as much
  // across as a landscape screen sees from top to bottom.
  const float aspect = camera.aspect();
  camera.verticalFovDegrees = aspect >= 1.0f
                                  ? FieldOfView
                                  : glm::degrees(2.0f * std::atan(std::tan(glm::radians(FieldOfView) * 0.5f) / aspect));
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
