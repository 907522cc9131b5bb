/*
 * Helpers that work on the slots, counts and components passed to them and keep no state of their
 * own. Missing slots, rows, bodies and animators are skipped, so callers need not test for them
 * first. The count-up is meant to be called once a frame, with the caller keeping the running
 * value, until it returns false.
 */
#include "player/carrier.h"

#include <string>

#include "game_base/vocabulary.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_label.h"

namespace sw {

void setBrickSlotActive(const std::vector<Ref<GameObject>>& slots, int index, bool active) {
  if (index < 0 || index >= static_cast<int>(slots.size())) return;
  if (GameObject* slot = slots[static_cast<std::size_t>(index)].get()) slot->setActive(active);
}

void chargeBrick(const std::vector<Ref<GameObject>>& slots, int& count, GameObject& carrier) {
  setBrickSlotActive(slots, count, true);
  // With 3 slots the count goes 0, 1, 2 and stays at 2, still a valid index. The signed cast
  // matters for an empty list: the limit is then -1 and nothing is counted, where the unsigned
  // size would wrap.
  if (count < static_cast<int>(slots.size()) - 1) {
    ++count;
    carrier.setTag(vocab::tag::Full);
  }
}

void hideBrickSlots(const std::vector<Ref<GameObject>>& slots) {
  for (const Ref<GameObject>& slot : slots)
    if (slot) slot->setActive(false);
}

void paintCarrier(const std::vector<Ref<GameObject>>& slots, BodyRenderer* body, const std::string& kind,
                  const std::shared_ptr<Material>& material) {
  for (const Ref<GameObject>& slot : slots)
    if (slot)
      if (auto* renderer = slot->getComponentInChildren<MeshRenderer>(true)) renderer->setSharedMaterial(material);
  // The bricks have taken the material by now; only the body's colour needs both pointers.
  if (!body || !material) return;
  std::size_t index;
  if (kind == vocab::kind::Human)
    index = 1;
  else if (kind == vocab::kind::Stickman)
    index = 0;
  else
    return;
  if (const std::shared_ptr<Material> own = body->material(index)) own->color = material->color;
}

void colourResultRow(GameObject* row, const std::shared_ptr<Material>& material) {
  if (!row || !material) return;
  if (auto* image = row->getComponent<UiImage>()) image->Color = material->color;
}

bool countUpBricks(float& current, int total, GameObject* row) {
  UiLabel* label = row ? row->getComponentInChildren<UiLabel>(true) : nullptr;
  const float target = static_cast<float>(total);
  if (current < target) {
    // The step scales with the total, so counting from 0 takes about one second for any total: at
    // 30 bricks a frame of 0.1 s adds 3.
    current = moveTowards(current, target, Time::deltaTime() * target);
    if (label) label->Text = std::to_string(static_cast<int>(current));
    // True even on the frame that reaches the target; the next call writes the exact total and
    // returns false.
    return true;
  }
  if (label) label->Text = std::to_string(total);
  return false;
}

Vec3 atOwnHeight(const Transform& own, const Vec3& point) { return Vec3(point.x, own.position().y, point.z); }

float horizontalDistance(const Transform& own, const Vec3& point) {
  // From (0, 5, 0) to (3, 0, 4) this gives 5, as the height difference drops out.
  return glm::distance(own.position(), atOwnHeight(own, point));
}

void faceAtOwnHeight(Transform& own, const Vec3& point) { own.lookAt(atOwnHeight(own, point)); }

// A missing animator reads as false, so Character::EmptyBricks does nothing without one.
bool animatorFlag(const Animator* animator, const char* name) { return animator && animator->getBool(name); }

void setAnimatorFlag(Animator* animator, const char* name, bool value) {
  if (animator) animator->setBool(name, value);
}

void fireAnimatorTrigger(Animator* animator, const char* name) {
  if (animator) animator->setTrigger(name);
}

}  // namespace sw
