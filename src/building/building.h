#pragma once
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "game_base/construction_site.h"
#include "game_base/level_context.h"
#include "game_base/level_result.h"
#include "platform/core/asset.h"
#include "platform/core/component.h"
#include "platform/core/sequence.h"
#include "platform/data/template.h"
#include "platform/render/material.h"
#include "platform/render/mesh_data.h"
#include "platform/render/mesh_renderer.h"

namespace sw {

// The level's one building site: lays the bricks that characters deliver, one per occupied
// roster slot per build tick, each in the colour of the character that delivered it; once every
// character stands on its result point, ranks them and plays the end of the level.
class Building : public ConstructionSite {
public:
  enum class ContainsBonus { None = 0, Yes = 1 };

  Asset<Template> Coins;
  Ref<GameObject> Cadre_Building;
  std::vector<Ref<GameObject>> ListBricks;
  Ref<GameObject> Building_Complete;
  std::vector<Ref<GameObject>> Competitors;           // the delivery roster, one slot per character
  std::vector<Ref<GameObject>> OriginalCompetitors;   // the characters by roster slot, as assembled
  std::vector<Ref<GameObject>> ListFinalCompetitors;  // the characters by place once ranked, first place first
  std::vector<Ref<GameObject>> ListBonusCoins;
  std::vector<Ref<GameObject>> Point_Tower;
  std::vector<Ref<GameObject>> Point_Result;
  Ref<GameObject> Point_Coins;
  std::vector<std::string> ListBrickCodeColors;  // the colour code of every brick laid, in laying order
  float Timer = 0.5f;
  double Rate = 0;                  // the physics-clock time the next build tick is due
  int LengthBuildBrick = 0;         // bricks laid so far: the index of the next brick to lay
  int LengthRole = 0;               // the roster slot the next build tick starts at
  int LengthFinalAnimation = 0;     // the index of the brick the repaint turned last
  int LengthDetectPointResult = 0;  // arrivals at the result points so far
  Vec3 OffSetCamera{0};
  Vec3 AngleCamera{0};
  Vec3 SizeCollider{1};
  bool Building_Finished = false;
  bool CoinsFollowPlayer = false;
  std::vector<Ref<MeshRenderer>> Model_Final;
  std::vector<Ref<MeshRenderer>> Flag;
  Asset<Material> Texture_ModelFinal;
  Ref<LevelContext> MG;  // the level's context, found when the site is created
  ContainsBonus Bonus = ContainsBonus::None;

  static void reflect(Reflect<Building>& r);

  int bricksLeftToLay() const { return static_cast<int>(ListBricks.size()) - LengthBuildBrick; }
  // The race's result as far as the end has come.
  const LevelResult& result() const { return Result; }
  // The bricks each roster slot has laid so far, told by the colour codes recorded as they were
  // laid (the repaint at the end turns them all into the winner's).
  std::vector<LevelResult::Laid> laidBySlot() const;
  // Puts the character Object in roster slot Length.
  void ManageSystem(int Length, GameObject* Object);
  void SearchCompetitors(GameObject* Object) override;
  // A character has reached its result point; the last arrival starts the completion.
  void ManageDetectPointResult() override;
  // The thrown hammer has reached the site: the prepared bricks fall.
  void UnKinematicBricks() override;
  // Turns a restored copy into an inert finished city building; Material goes on the flags.
  void GetDataBuilding(const std::shared_ptr<Material>& Material);

protected:
  void onCreate() override;
  void update() override;

private:
  void ManageBuild(GameObject* Competitor);
  // Moves a character come to lay to the nearest place clear of the bricks and the others.
  void StandClear(GameObject& character);
  // The box of every brick of ListBricks as it will stand laid, found at the first delivery.
  const std::vector<Bounds>& brickBoxes();
  void PublishLaid();
  void BuildingComplete();
  Sequence AnimationBuild();
  void GiveResults();
  void SaveDataBuilding();
  void ManageBonus();
  Sequence ShowAnimationBonusCoins();
  void MoveBonusCoins();
  void ManageExplodeFinal();

  LevelResult Result;
  std::vector<Bounds> brickBoxes_;
  std::optional<Bounds> standing_;  // round the bricks laid so far
};

// The box round the buildings standing within `reach` of the site (horizontally), the site's own
// included: what the look at the city at the end of a won level takes in.
std::optional<Bounds> cityAround(const Scene& scene, const Vec3& site, float reach);

template <>
struct EnumNames<Building::ContainsBonus> {
  static constexpr std::array<const char*, 2> names{"None", "Yes"};
};

}  // namespace sw
