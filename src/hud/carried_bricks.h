#pragma once
#include "platform/core/component.h"
#include "platform/ui/ui_label.h"
#include "platform/ui/ui_rect.h"

namespace sw {

class LevelContext;

// The player's bag, "n / capacity", over the character's head: placed every frame from the main
// camera's projection, after the camera has followed. Capacity is what the bag counts (one less
// than its slots: the last slot shows without counting), so a full bag reads n / n. Hidden once
// the character's race is over (its bag is emptied then) or while it stands behind the camera.
class CarriedBricks : public Component {
public:
  Ref<UiRect> Counter;  // the element moved over the head and shown or hidden
  Ref<UiLabel> Text;
  float Height = 2.4f;  // world units above the character's feet

  static void reflect(Reflect<CarriedBricks>& r);

protected:
  void start() override;
  void lateUpdate() override;

private:
  Ref<GameObject> Cam;
  Ref<LevelContext> MG;  // the level's context, which names the player
};

}  // namespace sw
