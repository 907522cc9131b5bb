/*
 * Puts small single-coloured shapes on stones, bags and laid bricks, so that palette slots can be
 * told apart by outline. showColourMarks() first clears the marks from the scene and then, if they
 * are wanted, adds new ones through addColourMark(). A mark is an ordinary child object recognised
 * by its name, and its ColourMark component hands the object's mesh to the renderer when draws are
 * collected.
 */
#include "app/colour_marks.h"

#include <array>

#include "app/laid_brick_marks.h"
#include "competitors/competitors.h"
#include "flow/main_game.h"
#include "game_base/vocabulary.h"
#include "hud/standings.h"
#include "platform/core/reflect.h"
#include "platform/render/mesh_holder.h"
#include "platform/render/mesh_renderer.h"
#include "player/character.h"

namespace sw::app {

void ColourMark::reflect(Reflect<ColourMark>& r) { r.field("Color", &ColourMark::Color); }
namespace {

// Showing, hiding and removal find marks by this name alone, so another object that bore it would
// be destroyed as a mark.
constexpr const char* kMarkName = "Colour Mark";

// A row fills the measures its shape uses and leaves the others at zero: a box has a size, the
// sphere a radius, and the remaining shapes a radius and a height.
struct MarkShape {
  MeshShape shape;
  Vec3 size;
  float radius;
  float height;
};

// One per palette slot, told apart by outline alone.
constexpr std::array<MarkShape, 6> kShapes{{
    {MeshShape::Sphere, Vec3(0), 0.17f, 0},
    {MeshShape::Box, Vec3(0.3f), 0, 0},
    {MeshShape::Cone, Vec3(0), 0.2f, 0.4f},
    {MeshShape::Cylinder, Vec3(0), 0.22f, 0.08f},
    {MeshShape::Capsule, Vec3(0), 0.09f, 0.45f},
    {MeshShape::Box, Vec3(0.5f, 0.09f, 0.09f), 0, 0},
}};

}  // namespace

GameObject* addColourMark(Scene& scene, GameObject& holder, std::size_t slot, const Vec3& localPosition,
                          const Color& colour) {
  GameObject* mark = scene.createObject(kMarkName, &holder);
  mark->transform().setLocalPosition(localPosition);
  // Slots past the table wrap round: slot 7 gives 7 % 6 = 1, the cube again.
  const MarkShape& shape = kShapes[slot % kShapes.size()];
  auto* mesh = mark->addComponent<MeshHolder>();
  mesh->Shape = shape.shape;
  mesh->Size = shape.size;
  mesh->Radius = shape.radius;
  mesh->Height = shape.height;
  mark->addComponent<ColourMark>()->Color = colour;
  return mark;
}

void removeColourMarks(GameObject& holder) {
  const std::vector<GameObject*> children = holder.children();  // each taken away leaves the list
  for (GameObject* child : children)
    if (child->name() == kMarkName) holder.scene().destroyImmediate(child);
}

namespace {

// The bag is what holds the character's brick slots.
GameObject* bagOf(const GameObject& character) {
  const std::vector<Ref<GameObject>>* slots = nullptr;
  if (auto* player = character.getComponent<Character>()) slots = &player->ListBrick;
  if (auto* rival = character.getComponent<Competitors>()) slots = &rival->ListBrick;
  if (!slots || slots->empty() || !slots->front()) return nullptr;
  return slots->front()->parent();
}

}  // namespace

void ColourMark::collectDraws(std::vector<MeshDraw>& out) const {
  if (const auto* holder = gameObject().getComponent<MeshHolder>())
    out.push_back({holder, transform().localToWorld(), Color});
}

void showColourMarks(Scene& scene, bool shown) {
  std::vector<Standings*> standings;
  for (GameObject* object : scene.objects()) {
    if (object->destroyed()) continue;
    if (object->name() == kMarkName) {
      scene.destroyImmediate(object);  // gone at once: nothing of it may be read after this
      continue;
    }
    if (auto* bar = object->getComponent<Standings>()) standings.push_back(bar);
  }
  // The bars are told only after the walk, so nothing they change in the scene can disturb the
  // loop above.
  for (Standings* bar : standings) bar->ShowColourMarks(shown);
  if (GameObject* site = scene.findWithTag(vocab::tag::Building)) {
    // The loop above also destroyed the marks on laid bricks, while the old component still
    // remembers them as made. A new one starts with an empty record and so marks the bricks again
    // in its update.
    if (auto* marks = site->getComponent<LaidBrickMarks>()) scene.destroyImmediate(marks);
    if (shown) site->addComponent<LaidBrickMarks>();
  }
  if (!shown) return;
  GameObject* controller = scene.findWithTag(vocab::tag::MainGame);
  MainGame* game = controller ? controller->getComponent<MainGame>() : nullptr;
  if (!game) return;

  // Stone group k and character slot s wear palette entry k and s (the level assembly's order).
  for (std::size_t k = 0; k < game->AllStone.size(); ++k) {
    // An empty group is skipped but still uses up its k, so the groups after it keep their own
    // shapes.
    if (!game->AllStone[k]) continue;
    for (GameObject* stone : game->AllStone[k]->children())
      if (stone->getComponent<MeshRenderer>()) addColourMark(scene, *stone, k, Vec3(0, 0.75f, 0));
  }
  for (std::size_t s = 0; s < game->ListCompetitors.size(); ++s) {
    if (!game->ListCompetitors[s]) continue;
    if (GameObject* bag = bagOf(*game->ListCompetitors[s])) addColourMark(scene, *bag, s, Vec3(0, 0.25f, -0.3f));
  }
}

}  // namespace sw::app
