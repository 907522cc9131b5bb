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

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace sw {

class MainGame;

enum class Intelligents { Low = 0, Medium = 1, High = 2 };
template <>
struct EnumNames<Intelligents> {
  static constexpr std::array<const char*, 3> names{"Low", "Medium", "High"};
};

// A computer-controlled competitor: its colouring, its stones and its place at the site.
// TODO: the behaviour loop.
class Competitors : public Component {
public:
  Ref<GameObject> Hammer;
  Ref<GameObject> Crown;
  Ref<GameObject> FX_Tear;
  Ref<GameObject> Building;
  std::vector<Ref<GameObject>> ListBrick;
  std::vector<Ref<GameObject>> ListPointStone;
  Ref<GameObject> TextBrickCollected;
  Ref<GameObject> DefaultStone;
  Ref<GameObject> Point_Tower;
  std::string CodeColor;
  int LengthListBrick = 0;
  int BricksCollected = 0;
  int RangeCraft = 0;
  int LengthCraft = 0;
  int LengthOfFall = 0;
  float Radius = 1.5f;
  float CurrentBricksCollected = 0;
  Vec3 Point_Result{0};
  Animator* AM = nullptr;
  bool IsCraft = false;
  bool IsBuild = false;
  bool StopMove = false;
  bool Playing = false;
  bool IsDroppOff = false;
  bool IsDrunk = false;
  bool GoToPointResult = false;
  bool GoToBuilding = false;
  bool CountBricksCollected = false;
  bool SwitchIntelligentMedium = false;
  int Mask_Stone = vocab::layer::mask(vocab::layer::CompetitorStone);
  NavAgent* NMA = nullptr;
  std::shared_ptr<Material> Original_Material;
  Ref<BodyRenderer> Body;
  AudioSourceComponent* AS = nullptr;
  Asset<SoundClip> ClipFall;
  Intelligents Intelligent = Intelligents::Low;
  MainGame* MG = nullptr;

  static void reflect(Reflect<Competitors>& r);

  void Play();
  void ManageColor(const std::string& kind, const std::shared_ptr<Material>& material);
  void ManageStone(GameObject* Object);
  void ChargeBricks();
  void Move(bool value);
  void BricksDischarge();
  void EmptyBricks();
  void ManageGoToPointResult(const Vec3& point);
  void ManageBrickCollected(GameObject* Object);
  void Result(bool value);
  void Fall();
  void Drunk(GameObject* Point);

protected:
  void start() override;
  void update() override;

private:
  void Build(bool value);
  void Stop();
};

}  // namespace sw
