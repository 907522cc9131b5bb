#include "hud/lesson_hint.h"

#include "flow/main_game.h"
#include "flow/vocabulary.h"
#include "platform/core/reflect.h"
#include "platform/core/scene.h"
#include "player/brick_carrier.h"

namespace sw {

void LessonHint::reflect(Reflect<LessonHint>& r) { r.field("Hint", &LessonHint::Hint); }

void LessonHint::start() {
  GameObject* game = scene().findWithTag(vocab::tag::MainGame);
  MG = game ? game->getComponent<MainGame>() : nullptr;
  lesson_ = MG && MG->currentLevelIndex() == 0;
  if (Hint) Hint->setActive(false);
}

void LessonHint::update() {
  if (!lesson_ || !Hint) return;
  const BrickCarrier* player = carrierOn(MG->DefaultCharacter.get());
  if (!player) return;
  if (player->IsCraft || player->LengthListBrick > 0 || player->StopMove) lesson_ = false;
  Hint->setActive(lesson_ && player->Playing);
}

}  // namespace sw
