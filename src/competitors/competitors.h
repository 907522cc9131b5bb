#pragma once
#include <array>
#include <vector>

#include "game_base/vocabulary.h"
#include "platform/audio/sound_clip.h"
#include "platform/core/asset.h"
#include "player/brick_carrier.h"

namespace sw {

enum class Intelligents { Low = 0, Medium = 1, High = 2 };
template <>
struct EnumNames<Intelligents> {
  static constexpr std::array<const char*, 3> names{"Low", "Medium", "High"};
};

// A computer-controlled competitor: walks the navigation mesh to stones of its colour, cracks
// them through its own animation events, carries the bricks to its tower point and unloads there,
// trip after trip; the running player can knock it over or shove it; at the end it walks to its
// result point.
class Competitors : public BrickCarrier {
public:
  Ref<GameObject> FX_Tear;
  std::vector<Ref<GameObject>> ListPointStone;
  Ref<GameObject> Point_Tower;
  int RangeCraft = 0;    // the trip's allowance: stones it may crack past the first before it delivers
  int LengthCraft = 0;   // stones cracked on this trip
  int LengthOfFall = 0;  // falls in this level
  bool IsDroppOff = false;
  bool IsDrunk = false;
  bool GoToBuilding = false;
  bool SwitchIntelligentMedium = false;
  Asset<SoundClip> ClipFall;
  Intelligents Intelligent = Intelligents::Low;

  // What the race report reads: drunk states suffered and trips unloaded in this level.
  int LengthOfDrunk = 0;
  int LengthOfTrip = 0;

  Competitors() { Mask_Stone = vocab::layer::mask(vocab::layer::CompetitorStone); }
  static void reflect(Reflect<Competitors>& r);

  void Play() override;
  void ManageStone(GameObject* Object) override;
  void Move(bool value);
  void BricksDischarge() override;
  void EmptyBricks() override;
  void ManageGoToPointResult(const Vec3& point) override;
  void Result(bool value) override;
  int kindLayer() const override;
  void ManageLengthCraft();
  // Knocked over with bricks on its back it falls; with an empty bag it turns drunk.
  void KnockedOver(GameObject* By) override;
  void Fall();
  void Drunk(GameObject* Point);

protected:
  void update() override;
  void fixedUpdate() override;
  void Stop() override;

private:
  // Why a competitor had to choose again; each is written to the log once per competitor.
  enum class Stranded { NoProgress = 1, OffMesh = 2 };

  void SearchStone();
  void DetectStone();
  void ManageDestination(const Vec3& point);
  void ManageCraft();
  void NearestStone(const std::vector<GameObject*>& candidates);
  void Build(bool value);
  int bricksRemaining() const;
  bool inDeliveryRoster() const;
  void ArriveAtTower();
  void WatchProgress();
  void ChooseAgain();
  void noteStranded(Stranded why, const std::string& what);
  void ThrowBricks();

  // Animation events (registered operations).
  void CrackingStone();
  void ResetAfterCraft();
  void GettingUP();
  void AfterDrunk();

  Vec3 progressFrom_{0};
  double progressSince_ = 0;
  int strandedLogged_ = 0;
};

}  // namespace sw
