#pragma once

namespace sw {

// Registers NavArea, NavBakeSettingsComponent, NavAgent and NavObstacle by their type names.
void registerNavigationTypes();

}  // namespace sw
