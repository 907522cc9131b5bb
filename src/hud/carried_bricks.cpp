/*
 * Keeps a bag counter above the player's character: each late update projects a point over the
 * character to the screen, decides whether the counter shows, then moves it and rewrites its text.
 * Start looks up the camera and the level's context once.
 */
#include "hud/carried_bricks.h"

#include <algorithm>
#include <string>

#include "game_base/level_context.h"
#include "game_base/vocabulary.h"
#include "platform/core/reflect.h"
#include "platform/core/scene.h"
#include "platform/render/camera_component.h"
#include "player/brick_carrier.h"

namespace sw {

void CarriedBricks::reflect(Reflect<CarriedBricks>& r) {
  r.field("Counter", &CarriedBricks::Counter)
      .field("Text", &CarriedBricks::Text)
      .field("Height", &CarriedBricks::Height);
}

void CarriedBricks::start() {
  Cam = scene().findWithTag(vocab::tag::MainCamera);
  MG = levelContext(scene());
}

void CarriedBricks::lateUpdate() {
  if (!Counter) return;
  GameObject* player = MG ? MG->player() : nullptr;
  const BrickCarrier* carrier = carrierOn(player);
  CameraComponent* camera = Cam ? Cam->getComponent<CameraComponent>() : nullptr;
  // Without a camera or carrier the depth is -1, which fails the test below and hides the counter.
  const Vec3 screen =
      camera && carrier ? camera->worldToScreen(player->transform().position() + Vec3(0, Height, 0)) : Vec3(0, 0, -1);
  const bool shown = carrier && !carrier->StopMove && screen.z > 0;
  Counter->gameObject().setActive(shown);
  if (!shown) return;
  Counter->setScreenPosition({screen.x, screen.y});
  // Eleven slots give 10. The cast comes before the subtraction, so an empty list gives -1 and
  // then 0 instead of wrapping round.
  const int capacity = std::max(0, static_cast<int>(carrier->ListBrick.size()) - 1);
  if (Text) Text->Text = std::to_string(carrier->LengthListBrick) + " / " + std::to_string(capacity);
}

}  // namespace sw
