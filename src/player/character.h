#pragma once
#include "flow/vocabulary.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_source_component.h"
#include "platform/audio/sound_clip.h"
#include "platform/core/asset.h"
#include "platform/core/component.h"
#include "platform/navigation/nav_agent.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/body_renderer.h"
#include "platform/render/material.h"

#include <memory>
#include <string>
#include <vector>

namespace sw {

class MainGame;

// The player character: its colour, the stone it cracks, the bricks in its bag and the flags
// that the joystick, the building site and the end of the race read.
class Character : public Component {
public:
  Ref<GameObject> Hammer;
  Ref<GameObject> Crown;
  std::vector<Ref<GameObject>> ListBrick;
  Ref<GameObject> TextBrickCollected;
  Ref<GameObject> DefaultStone;
  Ref<GameObject> Building;
  Ref<GameObject> CarryBag;
  Ref<GameObject> CarryBagWithRig;
  Ref<GameObject> CarryBagWithoutRig;
  std::string CodeColor;
  int LengthListBrick = 0;
  int BricksCollected = 0;
  float Radius = 1.5f;
  float CurrentBricksCollected = 0;
  Vec3 Point_Result{0};
  Animator* AM = nullptr;
  bool IsCraft = false;
  bool IsBuild = false;
  bool StopMove = false;
  bool Playing = false;
  bool IsDrag = false;
  bool GoToPointResult = false;
  bool CountBricksCollected = false;
  int Mask_Stone = vocab::layer::mask(vocab::layer::PlayerStone);
  int Mask_Competitors = vocab::layer::mask(vocab::layer::Competitor);
  NavAgent* NMA = nullptr;
  RigidBody* RB = nullptr;
  std::shared_ptr<Material> Original_Material;
  Ref<BodyRenderer> Body;
  AudioSourceComponent* AS = nullptr;
  Asset<SoundClip> ClipRock;
  Asset<SoundClip> ClipBuilding;
  MainGame* MG = nullptr;

  static void reflect(Reflect<Character>& r);

  void Play();
  void Move(bool Value);
  void ManageStone(GameObject* Object);
  void ChargeBricks();
  void ManageBrickCollected(GameObject* Object);
  void ManageColor(const std::string& Type, const std::shared_ptr<Material>& Material);
  void BricksDischarge();
  void EmptyBricks();
  void ManageGoToPointResult(const Vec3& Point);
  void Result(bool Value);

  // Animation events (registered operations).
  void CrackingStone();
  void ResetAfterCraft();
  void ShootHammer();

protected:
  void start() override;
  void update() override;
  void fixedUpdate() override;
  void onCollisionBegin(const Collision& collision) override;

private:
  void SearchStone();
  void DetectStone();
  void Stop();
  void Build(bool Value);
  void DroppedCompetitors();
};

}  // namespace sw
