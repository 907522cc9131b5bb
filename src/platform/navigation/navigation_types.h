#pragma once

namespace sw {

// Registers NavArea, NavBakeSettings, NavAgent and NavObstacle by their type names.
void registerNavigationTypes();

}  // namespace sw
