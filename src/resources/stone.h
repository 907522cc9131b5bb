#pragma once
#include <string>

#include "platform/core/asset.h"
#include "platform/core/component.h"
#include "platform/data/template.h"

namespace sw {

// A stone of one palette colour: cracked once, hidden for 10 s, then grows back.
class Stone : public Component {
public:
  Asset<Template> Rocks;
  Ref<GameObject> Target;
  std::string CodeColor;
  Vec3 OriginalScale{1};
  bool IsDestroy = false;
  bool Born = false;

  static void reflect(Reflect<Stone>& r);

  void SmashingStones(GameObject* Object);

protected:
  void start() override;
  void update() override;

private:
  void ShowRock();
  void ResetStone();
  void NewStone();
};

}  // namespace sw
