#pragma once
#include "platform/core/component.h"

namespace sw {

// The boot scene's only actor: sets up a new installation's progress, starts the analytics
// services and goes straight on to the world where the player left off.
class MainMenu : public Component {
public:
  static void reflect(Reflect<MainMenu>& r);

  void FirstLaunch();
  void LoadScene();

protected:
  void onCreate() override;
};

}  // namespace sw
