#include "platform/navigation/nav_bake_settings_component.h"

#include "platform/core/scene.h"
#include "platform/navigation/navigation_system.h"

namespace sw {

// The system must exist when the scene file's load is announced, or nothing bakes.
void NavBakeSettingsComponent::onCreate() { scene().system<NavigationSystem>(); }

}  // namespace sw
