#pragma once
#include "platform/core/component.h"
#include "platform/render/camera.h"
#include "platform/render/render_tracked.h"

namespace sw {

// The scene's view: its object's world position and rotation, looking along the object's forward.
class CameraComponent : public RenderTracked<CameraComponent> {
public:
  float FieldOfView = 60.0f;  // degrees across the screen's shorter side (vertical in landscape)
  float Near = 0.1f;
  float Far = 500.0f;

  static void reflect(Reflect<CameraComponent>& r);

  // Sized to the scene's current screen (RenderSystem::screenSize).
  Camera view() const;
  // Pixels from the bottom-left corner; z = depth in front of the camera, negative behind it.
  Vec3 worldToScreen(const Vec3& point) const;

  // The first active camera on an object tagged "MainCamera", else the first active camera; null when none.
  static CameraComponent* main(Scene& scene);
};

}  // namespace sw
