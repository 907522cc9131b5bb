#include "platform/navigation/nav_obstacle.h"

#include "platform/core/reflect.h"
#include "platform/core/scene.h"
#include "platform/navigation/navigation_system.h"

namespace sw {

void NavObstacle::reflect(Reflect<NavObstacle>& r) {
  r.field("Size", &NavObstacle::Size).field("Center", &NavObstacle::Center);
}

void NavObstacle::onEnable() { scene().system<NavigationSystem>().addObstacle(*this); }

void NavObstacle::onDisable() {
  // Also reached when the component, its object or the scene is destroyed.
  if (auto* navigation = scene().findSystem<NavigationSystem>()) navigation->removeObstacle(*this);
}

}  // namespace sw
