#pragma once
#include <memory>
#include <string>
#include <vector>

#include "flow/level_system.h"
#include "game_base/level_context.h"
#include "platform/audio/audio_source_component.h"
#include "platform/audio/sound_clip.h"
#include "platform/core/asset.h"
#include "platform/core/component.h"
#include "platform/core/sequence.h"
#include "platform/render/material.h"
#include "platform/ui/ui_label.h"

namespace sw {

// The game controller of a world scene: assembles the level when it is created, answers the
// actors' context and owns the level's beginning and end as the player sees them.
class MainGame : public LevelContext {
public:
  // Set by the level designer, in declaration order.
  std::vector<Asset<Template>> Human;
  std::vector<Asset<Template>> Stickman;
  std::vector<Ref<GameObject>> ListResult;  // the result rows, first place first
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
  std::vector<Ref<GameObject>> ListCompetitors;  // the characters by roster slot, the player in slot 0
  Ref<GameObject> Point_Building;
  Ref<AudioSourceComponent> AS;  // its own audio source, for the win and lose sounds

  static void reflect(Reflect<MainGame>& r);

  // Level assembly steps, run in order by the creation sequence.
  void ManageMainCamera();
  void ManageLevels();
  void ManageMaterials();
  void ManageStones();
  void ManageBuilding();
  void ManageCharacters(TypeCharacters Kind);
  void ManageDataCity();
  void ManageLevelProgress();

  // The context of the assembled level.
  GameObject* player() const override { return DefaultCharacter.get(); }
  GameObject* site() const override { return DefaultBuilding.get(); }
  const std::vector<Ref<GameObject>>& stoneGroups() const override { return AllStone; }
  const std::vector<Color>& colors() const override { return Colors; }
  int numberOfCompetitors() const override;

  // Feedback for the actors. The haptic pattern may be given by its word (`vocab::haptic`).
  void ManageHaptic(Haptic pattern) override;
  void ManageHaptic(const std::string& Type);
  void ManageSoundEffect(AudioSourceComponent* Source, const SoundClip* Clip) override;

  // The level's beginning and end.
  void ManageMenu() override;
  void FinishPlay() override;
  void ShowResults(const LevelResult& result) override;
  // Shows result row Length (0 = first place) for the ranked character Object.
  void ManageListResult(GameObject* Object, int Length);
  void Win() override;
  void Lose() override;
  // Bound to the panels' buttons; each loads a world scene.
  void NextLevel();
  void SkipLevel();
  void TryAgain();

  // The level being played: the stored progress as it was read once when the level was assembled,
  // so that nothing written meanwhile (a win, another copy of the game) moves it under the level.
  const sw::LevelSystem& currentWorld() const;
  int currentLevelIndex() const;

protected:
  void onCreate() override;
  void start() override;
  void onApplicationQuit() override;

private:
  void readProgress();
  // Whether the progress read addresses a level of this scene.
  bool configured() const;
  // A world scene opened while the progress stands in the other world hands over to that
  // world's scene; true when it did.
  bool handOverToStoredWorld();
  // Progress this scene cannot address (a level past the world's last) starts the world over.
  void repairStoredProgress();
  Sequence ShowPanelAfter(Ref<GameObject> panel, double seconds);
  // Only the first of the panel buttons pressed leaves the level: a double tap must not skip twice.
  bool requestScene(const std::string& name);

  bool leaving_ = false;
  int world_ = 0;
  int level_ = 0;
};

}  // namespace sw
