#pragma once
#include "platform/audio/sound_clip.h"
#include "player/brick_carrier.h"

#include <array>
#include <vector>

namespace sw {

enum class Intelligents { Low = 0, Medium = 1, High = 2 };
template <>
struct EnumNames<Intelligents> {
  static constexpr std::array<const char*, 3> names{"Low", "Medium", "High"};
};

// A computer-controlled competitor. Its behaviour loop comes with the competitor work; the
// assembly needs its colouring, its stones and its place at the site.
class Competitors : public BrickCarrier {
public:
  Ref<GameObject> FX_Tear;
  std::vector<Ref<GameObject>> ListPointStone;
  Ref<GameObject> Point_Tower;
  int RangeCraft = 0;
  int LengthCraft = 0;
  int LengthOfFall = 0;
  bool IsDroppOff = false;
  bool IsDrunk = false;
  bool GoToBuilding = false;
  bool SwitchIntelligentMedium = false;
  Asset<SoundClip> ClipFall;
  Intelligents Intelligent = Intelligents::Low;

  Competitors() { Mask_Stone = 1 << 12; }
  static void reflect(Reflect<Competitors>& r);

  void Play() override;
  void ManageStone(GameObject* Object) override;
  void Move(bool value);
  void BricksDischarge() override;
  void EmptyBricks() override;
  void ManageGoToPointResult(const Vec3& point) override;
  void Result(bool value) override;
  int kindLayer() const override;
  void Fall();
  void Drunk(GameObject* Point);

protected:
  void update() override;
  void Stop() override;

private:
  void Build(bool value);
};

}  // namespace sw
