/*
 * Keeps a button listed with the scene's CanvasSystem while it is enabled, gives its turned hit
 * area, and on a click calls the operation by name on the target's components.
 */
#include "platform/ui/ui_button.h"

#include <vector>

#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/core/scene.h"
#include "platform/ui/canvas_system.h"
#include "platform/ui/ui_rect.h"

namespace sw {

void UiButton::reflect(Reflect<UiButton>& r) {
  r.field("Target", &UiButton::Target).field("Method", &UiButton::Method).field("MainButton", &UiButton::MainButton);
}

RotatedRect UiButton::hitArea() const { return rotatedCanvasRectOf(gameObject(), scene().system<CanvasSystem>()); }

void UiButton::onEnable() { scene().system<CanvasSystem>().addButton(*this); }

// Looks the system up with findSystem and skips the removal when the scene has none.
void UiButton::onDisable() {
  if (auto* canvas = scene().findSystem<CanvasSystem>()) canvas->removeButton(*this);
}

void UiButton::click() {
  GameObject* target = Target.get();
  if (!target) {
    log::warning("button " + gameObject().path() + ": no Target object to call " + Method + " on");
    return;
  }
  // The operation may add or destroy components; hold the current ones by reference.
  std::vector<Ref<Component>> components;
  for (const auto& c : target->components()) components.emplace_back(c.get());
  int called = 0;
  // An earlier call may have destroyed a later entry, so each is checked just before its turn.
  // Components added during the click are not in the copied list and are not called.
  for (const Ref<Component>& c : components)
    if (c && !c->destroyed() && c->callMethod(Method)) ++called;
  if (called == 0)
    log::warning("button " + gameObject().path() + ": no component of " + target->path() + " has an operation '" +
                 Method + "'");
}

}  // namespace sw
