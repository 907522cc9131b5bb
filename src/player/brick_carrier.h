#pragma once
#include <memory>
#include <string>
#include <vector>

#include "game_base/level_context.h"
#include "resources/brick_receiver.h"

namespace sw {

class Animator;
class AudioSourceComponent;
class BodyRenderer;
class NavAgent;
class Material;

// What the player character and a competitor are alike: a character of one palette colour that
// cracks stones, carries their bricks on its back, hands them to the site and walks to its result
// point at the end. The site, the rock bursts and the level assembly deal with this one kind.
class BrickCarrier : public BrickReceiver {
public:
  Ref<GameObject> Hammer;
  Ref<GameObject> Crown;
  Ref<GameObject> Building;
  std::vector<Ref<GameObject>> ListBrick;
  Ref<GameObject> TextBrickCollected;
  Ref<GameObject> DefaultStone;
  std::string CodeColor;
  int LengthListBrick = 0;  // bricks in the bag: the index of the slot the next brick fills
  int BricksCollected = 0;  // the result row's total: bricks laid, after the ranking's tie-break
  float Radius = 1.5f;
  float CurrentBricksCollected = 0;
  Vec3 Point_Result{0};
  Ref<Animator> AM;  // the animator of its own object
  bool IsCraft = false;
  bool IsBuild = false;
  bool StopMove = false;
  bool Playing = false;
  bool GoToPointResult = false;
  bool CountBricksCollected = false;
  int Mask_Stone = 0;
  Ref<NavAgent> NMA;  // the navigation agent of its own object
  std::shared_ptr<Material> Original_Material;
  Ref<BodyRenderer> Body;
  Ref<AudioSourceComponent> AS;  // the audio source of its own object
  Ref<LevelContext> MG;          // the level's context (haptics, sound, the level's course)

  virtual void Play() = 0;
  virtual void ManageStone(GameObject* Object) = 0;
  virtual void BricksDischarge() = 0;
  virtual void EmptyBricks() = 0;
  virtual void ManageGoToPointResult(const Vec3& Point) = 0;
  virtual void Result(bool Value) = 0;

  // The player ran into this character (the player itself is never knocked over).
  virtual void KnockedOver(GameObject* By) { (void)By; }

  void ManageColor(const std::string& Type, const std::shared_ptr<Material>& Material);
  void ChargeBricks() override;
  void ManageBrickCollected(GameObject* Object);

  // The layer that tells this kind of character apart (player 9, competitor 10).
  int kindLayer() const override = 0;
  bool receivesBricks() const override { return !StopMove; }
  GameObject* nextBrickSlot(int& index) const override;
  const std::shared_ptr<Material>& brickMaterial() const override { return Original_Material; }

protected:
  // The shared fields, registered by each kind's own reflect (player/brick_carrier_fields.h).
  template <class T>
  static void reflectCarrier(Reflect<T>& r);

  void start() override;
  // The result row's count-up, then the arrival at the result point.
  void update() override;
  // End of the result run.
  virtual void Stop();
  // Searches round a character start this far above its feet.
  static constexpr Vec3 kSearchLift{0, 1, 0};
  // The first stone the search sphere finds, when it is of this character's colour; only the first
  // hit counts, whatever the others are.
  GameObject* ownStoneInReach();

private:
  // A result run that covers no ground for a few seconds (a point the mesh does not reach, a
  // character held where it stands) ends on the point at once, so the race can end.
  void WatchResultRun();

  Vec3 resultRunFrom_{0};
  double resultRunSince_ = 0;
  bool resultRunLogged_ = false;
};

// The character on an object, found by its layer as the site and the bursts tell them apart; null
// on any other layer.
BrickCarrier* carrierOn(GameObject* object);

}  // namespace sw
