/*
 * Reacts to the first trigger contact with an object tagged as a building and latches Stop, so
 * later contacts return early.
 */
#include "player/hammer.h"

#include "game_base/construction_site.h"
#include "game_base/vocabulary.h"
#include "platform/core/reflect.h"

namespace sw {

void Hammer::reflect(Reflect<Hammer>& r) { r.field("Stop", &Hammer::Stop); }

void Hammer::onTriggerBegin(Component& other) {
  if (Stop || !other.gameObject().compareTag(vocab::tag::Building)) return;
  if (auto* site = other.gameObject().getComponent<ConstructionSite>()) site->UnKinematicBricks();
  // Latched even when the tagged object carries no ConstructionSite.
  Stop = true;
}

}  // namespace sw
