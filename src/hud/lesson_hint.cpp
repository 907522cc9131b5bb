/*
 * Shows a hint on level 0 while the player is playing, until the character starts to craft,
 * carries a brick or is stopped. Without a level context the lesson does not begin.
 */
#include "hud/lesson_hint.h"

#include "game_base/level_context.h"
#include "game_base/vocabulary.h"
#include "platform/core/reflect.h"
#include "platform/core/scene.h"
#include "player/brick_carrier.h"

namespace sw {

void LessonHint::reflect(Reflect<LessonHint>& r) { r.field("Hint", &LessonHint::Hint); }

void LessonHint::start() {
  MG = levelContext(scene());
  lesson_ = MG && MG->currentLevelIndex() == 0;
  if (Hint) Hint->setActive(false);
}

void LessonHint::update() {
  if (!lesson_ || !Hint) return;
  const BrickCarrier* player = MG ? carrierOn(MG->player()) : nullptr;
  if (!player) return;
  // Cleared before the next line, so the frame that ends the lesson also hides the hint; later
  // frames return early.
  if (player->IsCraft || player->LengthListBrick > 0 || player->StopMove) lesson_ = false;
  Hint->setActive(lesson_ && player->Playing);
}

}  // namespace sw
