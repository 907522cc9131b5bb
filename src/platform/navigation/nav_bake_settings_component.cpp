/*
 * Exposes the component's bake settings to reflection by name, and makes sure the navigation
 * system exists as soon as the component is created.
 */
#include "platform/navigation/nav_bake_settings_component.h"

#include "platform/core/reflect.h"
#include "platform/core/scene.h"
#include "platform/navigation/navigation_system.h"

namespace sw {

void NavBakeSettingsComponent::reflect(Reflect<NavBakeSettingsComponent>& r) {
  using C = NavBakeSettingsComponent;
  // A new setting needs an entry here as well as in the component and in settings(), which fills
  // NavBakeSettings by position, so the order there matters.
  r.field("CellSize", &C::CellSize)
      .field("CellHeight", &C::CellHeight)
      .field("AgentHeight", &C::AgentHeight)
      .field("AgentRadius", &C::AgentRadius)
      .field("MaxClimb", &C::MaxClimb)
      .field("MaxSlope", &C::MaxSlope)
      .field("TileSize", &C::TileSize)
      .field("RegionMinSize", &C::RegionMinSize)
      .field("RegionMergeSize", &C::RegionMergeSize)
      .field("EdgeMaxLength", &C::EdgeMaxLength)
      .field("EdgeMaxError", &C::EdgeMaxError)
      .field("MaxObstacles", &C::MaxObstacles)
      .field("MaxAgents", &C::MaxAgents);
}

// The system must exist when the scene file's load is announced, or nothing bakes.
void NavBakeSettingsComponent::onCreate() { scene().system<NavigationSystem>(); }

}  // namespace sw
