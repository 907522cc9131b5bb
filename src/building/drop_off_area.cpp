/*
 * Sizes a flat frame from the site's box collider and the player's capsule, then builds it out of
 * four thin boxes. All the measuring happens once in start(), in the site's own space, and
 * addSide() turns each result into a child object with a mesh. After that update() only watches
 * the site's Building_Finished flag and switches the whole object off.
 */
#include "building/drop_off_area.h"

#include <algorithm>
#include <cmath>

#include "building/building.h"
#include "game_base/level_context.h"
#include "game_base/vocabulary.h"
#include "platform/core/reflect.h"
#include "platform/core/scene.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/render/mesh_holder.h"
#include "platform/render/mesh_renderer.h"

namespace sw {

void DropOffArea::reflect(Reflect<DropOffArea>& r) {
  r.field("Material", &DropOffArea::Material)
      .field("Inset", &DropOffArea::Inset)
      .field("Lift", &DropOffArea::Lift)
      .field("Thickness", &DropOffArea::Thickness);
}

void DropOffArea::start() {
  const LevelContext* level = levelContext(scene());
  GameObject* site = level ? level->site() : nullptr;
  const auto* box = site ? site->getComponent<BoxCollider>() : nullptr;
  Site = site ? site->getComponent<Building>() : nullptr;
  if (!box || !Site) {
    gameObject().setActive(false);
    return;
  }
  // Laid in the site's own space, so it turns and scales with the site as its collider does.
  gameObject().setParent(site, false);
  transform().setLocalPosition(Vec3(box->Center.x, Lift, box->Center.z));
  transform().setLocalRotation(Quat(1, 0, 0, 0));
  transform().setLocalScale(Vec3(1));

  // Stays 0 without a player or capsule, and the band's outer edge then lies on the collider's own
  // edge.
  float reach = 0.0f;
  GameObject* player = level->player();
  if (const auto* capsule = player ? player->getComponent<CapsuleCollider>() : nullptr) {
    const Vec3 scale = glm::abs(player->transform().lossyScale());
    reach = capsule->Radius * std::max(scale.x, scale.z);
  }
  // The floor of 0.001 keeps the divisions below finite when the site is scaled to nothing along
  // an axis.
  const Vec3 siteScale = glm::max(glm::abs(site->transform().lossyScale()), Vec3(1e-3f));
  // reach and Inset are world lengths, so they are divided by the site's scale; Size is local
  // already. With Size.x 4, scale 2 and reach 0.5 this gives 2 + 0.25 = 2.25 local, or 4.5 in the
  // world.
  const Vec2 outer{box->Size.x * 0.5f + reach / siteScale.x, box->Size.z * 0.5f + reach / siteScale.z};
  // An Inset larger than half the box stops at 0, so the band closes over the middle instead of
  // turning inside out.
  const Vec2 inner =
      glm::max(Vec2(box->Size.x * 0.5f - Inset / siteScale.x, box->Size.z * 0.5f - Inset / siteScale.z), Vec2(0.0f));
  // Front and back run the whole width; the sides fill between them.
  const float depth = outer.y - inner.y, width = outer.x - inner.x;
  addSide("Front", {0, 0, -(inner.y + outer.y) * 0.5f}, {2 * outer.x, Thickness, depth});
  addSide("Back", {0, 0, (inner.y + outer.y) * 0.5f}, {2 * outer.x, Thickness, depth});
  addSide("Left", {-(inner.x + outer.x) * 0.5f, 0, 0}, {width, Thickness, 2 * inner.y});
  addSide("Right", {(inner.x + outer.x) * 0.5f, 0, 0}, {width, Thickness, 2 * inner.y});
}

void DropOffArea::addSide(const char* name, const Vec3& centre, const Vec3& size) {
  GameObject* side = scene().createObject(name, &gameObject());
  side->transform().setLocalPosition(centre);
  auto* holder = side->addComponent<MeshHolder>();
  holder->Shape = MeshShape::Box;
  holder->Size = size;
  side->addComponent<MeshRenderer>()->Material = Material;
}

void DropOffArea::update() {
  if (Site && Site->Building_Finished) gameObject().setActive(false);
}

}  // namespace sw
