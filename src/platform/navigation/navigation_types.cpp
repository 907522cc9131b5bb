/*
 * Adds the navigation component types to the shared type registry under fixed strings, so renaming
 * a class does not by itself change the name it is registered under.
 */
#include "platform/navigation/navigation_types.h"

#include "platform/core/reflect.h"
#include "platform/navigation/nav_agent.h"
#include "platform/navigation/nav_area.h"
#include "platform/navigation/nav_bake_settings_component.h"
#include "platform/navigation/nav_obstacle.h"

namespace sw {

void registerNavigationTypes() {
  TypeRegistry& types = TypeRegistry::instance();
  types.add<NavArea>("NavArea");
  types.add<NavBakeSettingsComponent>("NavBakeSettingsComponent");
  types.add<NavAgent>("NavAgent");
  types.add<NavObstacle>("NavObstacle");
}

}  // namespace sw
