/*
 * Runs a stone's cycle of cracking, hiding and growing back. SmashingStones sets IsDestroy, which
 * turns further blows away, and ShowRock spawns the burst, hides the stone and schedules
 * ResetStone. ResetStone sets Born, update() then grows the scale, and NewStone ends the cycle by
 * clearing both flags.
 */
#include "resources/stone.h"

#include "game_base/vocabulary.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/physics/box_collider.h"
#include "platform/render/mesh_renderer.h"
#include "resources/rock.h"

namespace sw {

namespace {
constexpr float kBurstHeightAboveCarrier = 0.25f;
constexpr float kHiddenSeconds = 10.0f;
constexpr float kGrowthPerSecond = 2.0f;

void enableIfPresent(Component* component, bool enabled) {
  if (component) component->setEnabled(enabled);
}
}  // namespace

void Stone::reflect(Reflect<Stone>& r) {
  r.field("Rocks", &Stone::Rocks)
      .field("Target", &Stone::Target)
      .field("CodeColor", &Stone::CodeColor)
      .field("OriginalScale", &Stone::OriginalScale)
      .field("IsDestroy", &Stone::IsDestroy)
      .field("Born", &Stone::Born)
      .method(vocab::call::ResetStone, &Stone::ResetStone);
}

// Kept before the first blow sets the scale to zero, as the size that regrowth aims for.
void Stone::start() { OriginalScale = transform().localScale(); }

void Stone::SmashingStones(GameObject* Object) {
  if (IsDestroy) return;
  Target = Object;
  IsDestroy = true;
  Born = false;
  ShowRock();
}

void Stone::ShowRock() {
  if (Rocks && Rocks->root && Target) {
    const Vec3 own = transform().position();
    // The burst keeps the stone's x and z but takes its height from the carrier: a carrier at y 1
    // gives 1.25.
    const Vec3 at(own.x, Target->transform().position().y + kBurstHeightAboveCarrier, own.z);
    GameObject* burst = scene().instantiate(*Rocks->root, at, Quat(1, 0, 0, 0));
    if (Rock* rock = burst->getComponent<Rock>()) rock->Target = Target;
  }
  enableIfPresent(gameObject().getComponent<MeshRenderer>(), false);
  enableIfPresent(gameObject().getComponent<BoxCollider>(), false);
  transform().setLocalScale(Vec3(0));
  invoke(vocab::call::ResetStone, kHiddenSeconds);
}

void Stone::ResetStone() {
  // Only the renderer returns here; the collider waits for NewStone, when the stone has its full
  // size again.
  enableIfPresent(gameObject().getComponent<MeshRenderer>(), true);
  Born = true;
}

void Stone::update() {
  if (!Born) return;
  transform().setLocalScale(moveTowards(transform().localScale(), OriginalScale, kGrowthPerSecond * Time::deltaTime()));
  if (approxEqual(transform().localScale(), OriginalScale)) NewStone();
}

void Stone::NewStone() {
  enableIfPresent(gameObject().getComponent<BoxCollider>(), true);
  IsDestroy = false;
  Born = false;
}

}  // namespace sw
