#include "player/hammer.h"

#include "flow/vocabulary.h"

namespace sw {

void Hammer::reflect(Reflect<Hammer>& r) { r.field("Stop", &Hammer::Stop); }

void Hammer::onTriggerBegin(Component& other) {
  if (Stop || !other.gameObject().compareTag(vocab::tag::Building)) return;
  // Loosening the site's bricks (UnKinematicBricks of Building) arrives with the building's finale.
  Stop = true;
}

}  // namespace sw
