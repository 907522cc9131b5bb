#include "player/hammer.h"

#include "flow/vocabulary.h"
#include "platform/core/reflect.h"

namespace sw {

void Hammer::reflect(Reflect<Hammer>& r) { r.field("Stop", &Hammer::Stop); }

void Hammer::onTriggerBegin(Component& other) {
  if (Stop || !other.gameObject().compareTag(vocab::tag::Building)) return;
  // TODO: loosen the site's bricks (UnKinematicBricks of Building) once the building's finale has it.
  Stop = true;
}

}  // namespace sw
