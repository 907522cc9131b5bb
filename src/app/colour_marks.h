#pragma once
#include "platform/core/scene.h"
#include "platform/render/renderer_component.h"

namespace sw::app {

// Draws its object's mesh in one colour. Not a MeshRenderer, so a stone group keeps exactly one
// MeshRenderer per stone, which the off-screen indicator counts on.
class ColourMark : public RendererComponent {
public:
  sw::Color Color{1.0f, 1.0f, 1.0f, 1.0f};

  static void reflect(Reflect<ColourMark>& r);

  void collectDraws(std::vector<MeshDraw>& out) const override;
};

// Colour assist: a white shape per palette slot (sphere, cube, cone, disc, pill, bar) over every
// stone in play, on every character's bag and on every laid brick, so the game can be played without telling the
// colours apart. Showing again after hiding puts the marks back; a level without a game
// controller gets none.
void showColourMarks(Scene& scene, bool shown);

// A mark of the palette slot's shape on the holder, in one colour; returns its object.
GameObject* addColourMark(Scene& scene, GameObject& holder, std::size_t slot, const Vec3& localPosition,
                          const Color& colour = Color(1, 1, 1, 1));
// Takes the holder's own marks away.
void removeColourMarks(GameObject& holder);

}  // namespace sw::app
