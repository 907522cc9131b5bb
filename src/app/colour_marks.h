#pragma once
#include "platform/core/scene.h"

namespace sw::app {

// Colour assist: a white shape per palette slot (sphere, cube, cone, disc, pill, bar) over every
// stone in play and on every character's bag, so the game can be played without telling the
// colours apart. Showing again after hiding puts the marks back; a level without a game
// controller gets none.
void showColourMarks(Scene& scene, bool shown);

}  // namespace sw::app
