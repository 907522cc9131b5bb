#pragma once
#include "platform/core/component.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_label.h"

namespace sw {

class LevelContext;

// Two indicators on the screen edge: towards the site while the player carries bricks, towards
// the nearest available stone of its colour while its bag is empty; each only while its target
// is off screen, with its arrow turned to the edge and the distance in whole metres.
class WayPoint : public Component {
public:
  Ref<UiImage> WayPointBuilding;
  Ref<UiImage> WayPointRock;
  Ref<UiImage> IMG_WayPointBuilding;
  Ref<UiImage> IMG_WayPointRock;
  Ref<UiLabel> TextDistanceBuilding;
  Ref<UiLabel> TextDistanceRock;

  static void reflect(Reflect<WayPoint>& r);

  void StopAllWayPoint();

protected:
  void start() override;
  void update() override;

private:
  void ManageWayPointBuilding();
  void ManageWayPointRock();
  // False when no stone of the player's colour is available; Rock then keeps its target.
  bool SearchRock();
  void Place(UiImage& indicator, UiImage* arrow, UiLabel* label, Vec2& position, const GameObject& target);

  Ref<GameObject> Cam;
  Ref<GameObject> Building;
  Ref<GameObject> Rock;
  Ref<GameObject> Character;
  Vec2 Pos_Building{0.0f};
  Vec2 Pos_Rock{0.0f};
  bool Stop = false;
  Ref<LevelContext> MG;  // the level's context: the player, its colour and the stone groups
};

}  // namespace sw
