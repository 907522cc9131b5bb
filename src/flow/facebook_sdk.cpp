/*
 * Activates the app-events service on creation, either at once or from the callback that ends its
 * initialisation, and stops the game clock while the service covers the game.
 */
#include "flow/facebook_sdk.h"

#include "game_base/engine_service.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/core/time.h"
#include "platform/services/app_events.h"

namespace sw {

void FacebookSdk::onCreate() {
  AppEvents* service = engineService<AppEvents>();
  if (!service) return;
  if (service->isInitialised()) {
    service->activateApp();
    return;
  }
  service->initialise([service] { InitCallback(*service); }, &FacebookSdk::OnVisibilityChanged);
}

void FacebookSdk::InitCallback(AppEvents& service) {
  if (service.isInitialised())
    service.activateApp();
  else
    log::warning("Failed to Initialize the Facebook SDK");
}

// Returning sets the scale to 1, whatever it was before.
void FacebookSdk::OnVisibilityChanged(bool isGameShown) { Time::setTimeScale(isGameShown ? 1.0f : 0.0f); }

}  // namespace sw
