#include "camera/main_camera.h"

#include <algorithm>
#include <cmath>

#include "camera/building_shot.h"
#include "game_base/vocabulary.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/core/reflect.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/render/camera_component.h"

namespace sw {

namespace {
constexpr double kShakeStepSeconds = 0.05;
constexpr double kShakeSeconds = 0.5;
constexpr float kFollowRate = 4;
constexpr float kBuildingGlideRate = 2;
constexpr float kBuildingGlideRateShaking = 10;
constexpr float kBuildingTurnRate = 2;
// Screen pixels: a site this near the edge counts as off the view; the opening view keeps the
// top for the level counter and the standings and the bottom for the start hint.
constexpr float kOpeningMargin = 60, kOpeningTop = 150, kOpeningBottom = 240;
constexpr float kOpeningFarthest = 60;  // world units from what it shows
constexpr float kWideAspect = 16.0f / 9.0f, kNarrowWidthShare = 0.75f;
// The follow keeps a building's top under the level counter and the standings, drawing back
// at most this far (a multiple of its offset) so the player stays large enough to steer.
constexpr float kFollowTop = 150, kFollowFarthest = 2.5f;
// The look at the city comes once the flags are up and the coins have flown.
constexpr double kCityLookDelay = 3.0;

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
  if (!Character) return;
  transform().setPosition(Character->transform().position() + followOffset());
  opening_ = openingView();
  if (opening_) transform().setPosition(*opening_);
}

Vec3 MainCamera::followOffset() const {
  const CameraComponent* lens = gameObject().getComponent<CameraComponent>();
  if (!lens) return OffSet;
  const Camera view = lens->view();
  const float across = std::tan(glm::radians(view.verticalFovDegrees) * 0.5f) * view.aspect();
  const float wide = std::tan(glm::radians(lens->FieldOfView) * 0.5f) * kWideAspect;
  return OffSet * std::max(kNarrowWidthShare * wide / across, 1.0f);
}

Vec3 MainCamera::followGoal() const {
  const Vec3 feet = Character->transform().position();
  const Vec3 offset = followOffset();
  const CameraComponent* lens = gameObject().getComponent<CameraComponent>();
  if (!standing_ || !lens) return feet + offset;
  return feet + offset * drawBackForTop(lens->view(), feet, offset, *standing_, kFollowTop, kFollowFarthest);
}

std::optional<Vec3> MainCamera::openingView() const {
  GameObject* site = scene().findWithTag(vocab::tag::Building);
  const CameraComponent* lens = gameObject().getComponent<CameraComponent>();
  if (!site || !lens) return std::nullopt;
  const Camera view = lens->view();
  const Vec3 onScreen = view.worldToScreen(site->transform().position());
  const Vec2 screen = view.viewportSize;
  if (onScreen.z > 0 && onScreen.x > kOpeningMargin && onScreen.x < screen.x - kOpeningMargin &&
      onScreen.y > kOpeningMargin && onScreen.y < screen.y - kOpeningMargin)
    return std::nullopt;
  const Vec3 at = site->transform().position();
  std::optional<Bounds> box = Bounds{at, at};
  growBounds(box, *site);
  const Vec3 feet = Character->transform().position();
  box->min = glm::min(box->min, feet - Vec3(1, 0, 1));
  box->max = glm::max(box->max, feet + Vec3(1, 2, 1));
  // Clear of the level counter and the standings above and of the start hint below.
  const ScreenBox region{Vec2(kOpeningMargin, kOpeningBottom), screen - Vec2(kOpeningMargin, kOpeningTop)};
  const std::optional<Vec3> place = framedShotOffset(view, transform().localEulerAngles(), *box, Vec3(0), region);
  // A site too far off for one picture is left to the off-screen indicator.
  if (!place || glm::length(*place - box->centre()) > kOpeningFarthest) return std::nullopt;
  return place;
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
  if (FollowAICharacter) {
    if (Character) transform().setPosition(lerpClamped(transform().position(), followGoal(), follow));
  } else if (!FollowBuilding && Character) {
    const Vec3 goal = opening_ ? *opening_ : followGoal();
    transform().setPosition(lerpClamped(transform().position(), goal + OffSetShake, follow));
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

void MainCamera::LookAtCity(const Bounds& city) { startSequence(DrawBackToTheCity(city)); }

void MainCamera::StartFollow() { opening_.reset(); }

void MainCamera::KeepInView(const Bounds& standing) { standing_ = standing; }

Sequence MainCamera::DrawBackToTheCity(Bounds city) {
  co_await WaitSeconds(kCityLookDelay);
  const CameraComponent* lens = gameObject().getComponent<CameraComponent>();
  if (!FollowBuilding || !Building || !lens) co_return;
  const Camera view = lens->view();
  if (const auto offset = framedShotOffset(view, OffSetRotation, city, Building->transform().position(),
                                           buildingShotRegion(view.viewportSize)))
    OffSet = *offset;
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
