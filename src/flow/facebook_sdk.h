#pragma once
#include "platform/core/component.h"

namespace sw {

class AppEvents;

// Tells the social app-events service that the app was activated, initialising it first when
// needed. The service's notifications outlive this component (its scene may be gone when they
// arrive), so they reach the service and the clock only.
class FacebookSdk : public Component {
public:
  static void reflect(Reflect<FacebookSdk>&) {}

protected:
  void onCreate() override;

private:
  static void InitCallback(AppEvents& service);
  // The service's own screens cover the game (false) or leave it (true).
  static void OnVisibilityChanged(bool isGameShown);
};

}  // namespace sw
