/*
 * Runs what the carriers share: finding a stone of the own colour, taking the palette colour,
 * counting up the result row and ending the run to the result point. Each update advances the
 * count-up, tests for arrival and then watches for a run that is stuck. Both ways of ending a run
 * go through Stop, which puts the character on the point and tells the site.
 */
#include "player/brick_carrier.h"

#include "game_base/construction_site.h"
#include "game_base/vocabulary.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_source_component.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/navigation/nav_agent.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"
#include "platform/render/body_renderer.h"
#include "player/carrier.h"
#include "resources/stone.h"

namespace sw {

namespace {
constexpr float kArrivalDistance = 0.1f;
constexpr Vec3 kResultHeading{0, 180, 0};
// A result run must cover this much ground within the time below, or it counts as stuck.
constexpr float kResultRunProgress = 0.5f;
constexpr double kResultRunStuckSeconds = 3.0;
}  // namespace

GameObject* BrickCarrier::ownStoneInReach() {
  const std::vector<Collider*> hits =
      overlapSphere(scene(), transform().position() + kSearchLift, Radius, static_cast<std::uint32_t>(Mask_Stone));
  if (hits.empty()) return nullptr;
  GameObject& first = hits.front()->gameObject();
  const Stone* stone = first.getComponent<Stone>();
  return stone && stone->CodeColor == CodeColor ? &first : nullptr;
}

BrickCarrier* carrierOn(GameObject* object) {
  if (!object) return nullptr;
  BrickCarrier* carrier = object->getComponent<BrickCarrier>();
  // The component alone is not enough: an object moved off its kind's layer is no longer found.
  return carrier && carrier->kindLayer() == object->layer() ? carrier : nullptr;
}

void BrickCarrier::start() {
  AS = gameObject().getComponent<AudioSourceComponent>();
  AM = gameObject().getComponent<Animator>();
  NMA = gameObject().getComponent<NavAgent>();
  MG = levelContext(scene());
}

GameObject* BrickCarrier::nextBrickSlot(int& index) const {
  // Written before the range check, so the caller gets the count even when the result is null.
  index = LengthListBrick;
  if (index < 0 || index >= static_cast<int>(ListBrick.size())) return nullptr;
  return ListBrick[static_cast<std::size_t>(index)].get();
}

void BrickCarrier::ManageColor(const std::string& Type, const std::shared_ptr<Material>& Material) {
  Original_Material = Material;
  // A null material leaves CodeColor as it was, so the character goes on accepting the same
  // stones.
  if (Material) CodeColor = colorCode(Material->color);
  paintCarrier(ListBrick, Body.get(), Type, Material);
}

void BrickCarrier::ChargeBricks() { chargeBrick(ListBrick, LengthListBrick, gameObject()); }

void BrickCarrier::ManageBrickCollected(GameObject* Object) {
  TextBrickCollected = Object;
  colourResultRow(Object, Original_Material);
  // CurrentBricksCollected is not reset here, so the count-up in update goes on from whatever
  // value it holds.
  CountBricksCollected = true;
}

void BrickCarrier::update() {
  if (CountBricksCollected)
    CountBricksCollected = countUpBricks(CurrentBricksCollected, BricksCollected, TextBrickCollected.get());
  // Stop clears GoToPointResult, so the watch below then only renews its mark and does not end the
  // run again.
  if (GoToPointResult && horizontalDistance(transform(), Point_Result) <= kArrivalDistance) Stop();
  WatchResultRun();
}

void BrickCarrier::WatchResultRun() {
  const double now = Time::time();
  // Progress is ground covered, not distance to the point: a path round a building first leads away.
  if (!GoToPointResult || horizontalDistance(transform(), resultRunFrom_) > kResultRunProgress) {
    // The mark is also renewed while no run is on, so a new run starts with a fresh place and
    // time. During a run, 0.4 units from the mark leaves it alone and 0.6 moves it.
    resultRunFrom_ = transform().position();
    resultRunSince_ = now;
    return;
  }
  // Measured from the last mark, not from the start of the run, so a long run that keeps moving is
  // not cut short.
  if (now - resultRunSince_ < kResultRunStuckSeconds) return;
  if (!resultRunLogged_)
    log::info(gameObject().path() + " made no way towards its result point for " +
              std::to_string(static_cast<int>(kResultRunStuckSeconds)) + " s; it is placed there");
  resultRunLogged_ = true;
  Stop();
}

void BrickCarrier::Stop() {
  setAnimatorFlag(AM.get(), vocab::anim::Run, false);
  transform().setPosition(atOwnHeight(transform(), Point_Result));
  transform().setLocalEulerAngles(kResultHeading);
  if (NMA) NMA->setEnabled(false);
  GoToPointResult = false;
  // By the time the site is told, the character stands on the point and GoToPointResult is false.
  if (Building)
    if (auto* site = Building->getComponent<ConstructionSite>()) site->ManageDetectPointResult();
}

}  // namespace sw
