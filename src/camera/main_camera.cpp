/*
 * Moves the camera by easing it a fraction of the remaining way towards a goal every frame. The
 * character is followed in lateUpdate and the building in update, with FollowBuilding and
 * FollowAICharacter choosing between them. A shake changes no position itself: two timed sequences
 * write and clear OffSetShake, which the follow code adds to its goal.
 */
#include "camera/main_camera.h"

#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/core/reflect.h"
#include "platform/core/time.h"

namespace sw {

namespace {
constexpr double kShakeStepSeconds = 0.05;
constexpr double kShakeSeconds = 0.5;
constexpr float kFollowRate = 4;
constexpr float kBuildingGlideRate = 2;
constexpr float kBuildingGlideRateShaking = 10;
constexpr float kBuildingTurnRate = 2;

// A corner of the unit cube on the negative side: each component -1 or 0.
Vec3 randomShakeOffset() {
  return Vec3(static_cast<float>(Random::range(-1, 1)), static_cast<float>(Random::range(-1, 1)),
              static_cast<float>(Random::range(-1, 1)));
}
}  // namespace

void MainCamera::reflect(Reflect<MainCamera>& r) {
  r.field("Character", &MainCamera::Character)
      .field("Building", &MainCamera::Building)
      .field("OffSet", &MainCamera::OffSet)
      .field("OffSetRotation", &MainCamera::OffSetRotation)
      .field("OffSetShake", &MainCamera::OffSetShake)
      .field("FollowBuilding", &MainCamera::FollowBuilding)
      .field("FollowAICharacter", &MainCamera::FollowAICharacter)
      .field("ActiveShake", &MainCamera::ActiveShake);
}

void MainCamera::start() {
  // Jumps straight to the offset, so the level does not open with a glide from wherever the scene
  // placed the camera.
  if (Character) transform().setPosition(Character->transform().position() + OffSet);
}

void MainCamera::update() {
  if (!FollowBuilding || !Building) return;
  const float smooth = Time::smoothDeltaTime();
  const Vec3 goal = Building->transform().position() + OffSet + OffSetShake;
  // With a frame of 0.02 s this is 0.04 of the remaining way, or 0.2 during a shake; at the slow
  // rate the short-lived offsets would hardly show.
  const float glide = smooth * (ActiveShake ? kBuildingGlideRateShaking : kBuildingGlideRate);
  transform().setPosition(lerpClamped(transform().position(), goal, glide));
  // Plain numbers, no wrap-around: from 350 towards 10 the angle sweeps back through 180.
  transform().setLocalEulerAngles(
      lerpClamped(transform().localEulerAngles(), OffSetRotation, kBuildingTurnRate * smooth));
}

void MainCamera::lateUpdate() {
  const float follow = Time::smoothDeltaTime() * kFollowRate;
  // This branch leaves OffSetShake out, so a shake does not move the camera here.
  if (FollowAICharacter) {
    if (Character)
      transform().setPosition(lerpClamped(transform().position(), Character->transform().position() + OffSet, follow));
  } else if (!FollowBuilding && Character) {
    transform().setPosition(
        lerpClamped(transform().position(), Character->transform().position() + OffSet + OffSetShake, follow));
  }
}

void MainCamera::ShakeCamera() {
  // A second request during a shake is dropped rather than extending it.
  if (ActiveShake) return;
  startSequence(CalculeShake());
  startSequence(StopCalculeShake());
  ActiveShake = true;
}

Sequence MainCamera::CalculeShake() {
  co_await WaitSeconds(kShakeStepSeconds);
  if (!ActiveShake) co_return;
  OffSetShake = randomShakeOffset();
  // Starts itself again for the next step; the chain ends at the first step that finds ActiveShake
  // cleared by StopCalculeShake.
  startSequence(CalculeShake());
}

Sequence MainCamera::StopCalculeShake() {
  co_await WaitSeconds(kShakeSeconds);
  OffSetShake = Vec3(0);
  ActiveShake = false;
}

void MainCamera::ManageAICharacter() { FollowAICharacter = true; }

void MainCamera::AddCharacter(GameObject* object) { Character = object; }

void MainCamera::AddBuilding(GameObject* target, const Vec3& offset, const Vec3& angle) {
  Building = target;
  OffSet = offset;
  OffSetRotation = angle;
  FollowBuilding = true;
  // Otherwise lateUpdate would keep pulling towards Character while update glides to the building.
  FollowAICharacter = false;
}

}  // namespace sw
