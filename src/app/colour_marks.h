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
// stone in play and on every character's bag, so the game can be played without telling the
// colours apart. Showing again after hiding puts the marks back; a level without a game
// controller gets none.
void showColourMarks(Scene& scene, bool shown);

}  // namespace sw::app
