#pragma once
#include "flow/level_system.h"
#include "platform/audio/audio_source_component.h"
#include "platform/audio/sound_clip.h"
#include "platform/core/asset.h"
#include "platform/core/component.h"
#include "platform/render/material.h"
#include "platform/ui/ui_label.h"

#include <memory>
#include <string>
#include <vector>

namespace sw {

// The game controller of a world scene: assembles the level when it is created and owns the
// level's beginning and end as the player sees them.
class MainGame : public Component {
public:
  // Set by the level designer, in declaration order.
  std::vector<Asset<Template>> Human;
  std::vector<Asset<Template>> Stickman;
  std::vector<Ref<GameObject>> ListResult;
  std::vector<Ref<GameObject>> Levels;
  Ref<GameObject> PanelResult;
  Ref<GameObject> PanelWin;
  Ref<GameObject> PanelLose;
  Ref<GameObject> PanelMenu;
  Ref<GameObject> WayPoint;
  Ref<GameObject> DefaultCharacter;
  std::vector<Ref<GameObject>> Point_Characters;
  std::vector<Color> Colors;
  std::vector<Asset<Material>> Materials;
  Ref<UiLabel> LevelProgress;
  std::vector<sw::LevelSystem> LevelSystem;
  Asset<SoundClip> ClipWin;
  Asset<SoundClip> ClipLose;

  // Filled at run time.
  std::vector<Ref<GameObject>> AllStone;
  Ref<GameObject> MainCamera;
  Ref<GameObject> DefaultBuilding;
  std::vector<Ref<GameObject>> ListCompetitors;
  Ref<GameObject> Point_Building;
  Ref<AudioSourceComponent> AS;

  static void reflect(Reflect<MainGame>& r);

  // Level assembly steps, run in order by the creation sequence.
  void ManageMainCamera();
  void ManageLevels();
  void ManageMaterials();
  void ManageStones();
  void ManageBuilding();
  void ManageCharacters(const std::string& Type);
  void ManageDataCity();
  void ManageLevelProgress();

  // Feedback for the actors.
  void ManageHaptic(const std::string& Type);
  void ManageSoundEffect(AudioSourceComponent* Source, const SoundClip* Clip);

  // The level's beginning and end.
  void ManageMenu();
  void FinishPlay();

  // The current level's configuration, read from the store each time.
  const sw::LevelSystem& currentWorld() const;
  int currentLevelIndex() const;
  int numberOfCompetitors() const;

protected:
  void onCreate() override;
  void start() override;

private:
  // Whether the store's world and level address a level of LevelSystem.
  bool configured() const;
};

}  // namespace sw
