#pragma once
#include "platform/core/asset.h"
#include "platform/core/component.h"
#include "platform/render/material.h"

namespace sw {

class Building;

// The band round the level's site where the player delivers: its outer edge lies the player's
// capsule radius outside the site's box collider, so a player whose feet are on the band touches
// the site (the contact that enters the delivery roster), and off it does not. It reaches Inset
// inside the collider, over the bare plot, so it reads as a filled band rather than a line. Laid
// when the level starts from the live collider and capsule, so the drawing cannot drift from them;
// put away when construction ends and nobody delivers any more.
class DropOffArea : public Component {
public:
  Asset<sw::Material> Material;
  float Inset = 0.5f;
  // Above the water and pools some sites stand in, under the frame of the empty plot.
  float Lift = 0.03f;
  float Thickness = 0.01f;

  static void reflect(Reflect<DropOffArea>& r);

protected:
  void start() override;
  void update() override;

private:
  void addSide(const char* name, const Vec3& centre, const Vec3& size);

  Ref<Building> Site;
};

}  // namespace sw
