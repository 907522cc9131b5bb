#pragma once
#include "app/settings.h"
#include "platform/core/component.h"
#include "platform/ui/ui_label.h"

namespace sw::app {

// The pause and settings panels of a level scene; its operations are bound to the panels'
// buttons and act through the app's Session.
class PauseMenu : public Component {
public:
  Ref<GameObject> PanelPause;
  Ref<GameObject> PanelSettings;
  Ref<UiLabel> SoundLabel;
  Ref<UiLabel> VibrationLabel;
  Ref<UiLabel> FullscreenLabel;
  Ref<UiLabel> ColourAssistLabel;

  static void reflect(Reflect<PauseMenu>& r);

  void Show();
  void Hide();
  bool settingsOpen() const;
  // Writes each setting's state into its button's label.
  void Refresh(const Settings& settings);

  // Buttons.
  void Resume();
  void RestartLevel();
  void OpenSettings();
  void CloseSettings();
  void Quit();
  void ToggleSound();
  void ToggleVibration();
  void ToggleFullscreen();
  void ToggleColourAssist();

protected:
  void onEnable() override;
  void onDisable() override;
};

}  // namespace sw::app
