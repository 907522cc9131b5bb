#pragma once
#include "game_base/vocabulary.h"
#include "platform/audio/sound_clip.h"
#include "platform/core/asset.h"
#include "player/brick_carrier.h"

namespace sw {

class RigidBody;

// The player character: its colour, the stone it cracks, the bricks in its bag and the flags
// that the joystick, the building site and the end of the race read.
class Character : public BrickCarrier {
public:
  Ref<GameObject> CarryBag;
  Ref<GameObject> CarryBagWithRig;
  Ref<GameObject> CarryBagWithoutRig;
  bool IsDrag = false;
  int Mask_Competitors = vocab::layer::mask(vocab::layer::Competitor);
  Ref<RigidBody> RB;  // the physics body of its own object
  Asset<SoundClip> ClipRock;
  Asset<SoundClip> ClipBuilding;

  Character() { Mask_Stone = vocab::layer::mask(vocab::layer::PlayerStone); }
  static void reflect(Reflect<Character>& r);

  void Play() override;
  void Move(bool Value);
  void ManageStone(GameObject* Object) override;
  void BricksDischarge() override;
  void EmptyBricks() override;
  void ManageGoToPointResult(const Vec3& Point) override;
  void Result(bool Value) override;
  int kindLayer() const override;

  // Animation events (registered operations).
  void CrackingStone();
  void ResetAfterCraft();
  void ShootHammer();

protected:
  void start() override;
  void fixedUpdate() override;
  void onCollisionBegin(const Collision& collision) override;

private:
  void SearchStone();
  void DetectStone();
  void Build(bool Value);
  void DroppedCompetitors();
};

}  // namespace sw
