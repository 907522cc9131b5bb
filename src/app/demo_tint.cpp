/*
 * Colours an object's material from Tints, starting with the first and moving on with NextTint(),
 * round to the start again; without tints or a MeshRenderer no colour changes.
 */
#include "app/demo_tint.h"

#include "platform/core/reflect.h"
#include "platform/render/mesh_renderer.h"

namespace sw::app {

void DemoTint::reflect(Reflect<DemoTint>& r) {
  r.field("Tints", &DemoTint::Tints).method("NextTint", &DemoTint::NextTint);
}

void DemoTint::start() { apply(); }

void DemoTint::NextTint() {
  if (Tints.empty()) return;
  index_ = (index_ + 1) % Tints.size();
  apply();
}

void DemoTint::apply() {
  auto* renderer = gameObject().getComponent<MeshRenderer>();
  if (!renderer || Tints.empty()) return;
  renderer->material()->color = Tints[index_];
}

}  // namespace sw::app
