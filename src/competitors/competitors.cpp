/*
 * Drives a computer-controlled carrier through its trips. While it walks, fixedUpdate looks for a
 * stone in reach and DetectStone halts it; the cracking clip then calls CrackingStone and
 * ResetAfterCraft, and the walk resumes. At the tower point update signs it up with the building,
 * BricksDischarge takes the load off brick by brick and EmptyBricks opens the next trip. StopMove,
 * IsCraft, IsBuild and GoToBuilding decide which of these steps may run, and WatchProgress
 * restarts a walker that gets nowhere.
 */
#include "competitors/competitors.h"

#include <algorithm>

#include "building/building.h"
#include "game_base/vocabulary.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_source_component.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/navigation/nav_agent.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/mesh_renderer.h"
#include "player/brick_carrier_fields.h"
#include "player/carrier.h"
#include "resources/stone.h"

namespace sw {

namespace {
// Measured horizontally to the tower point; ArriveAtTower then puts the competitor exactly on it.
constexpr float kArrivalDistance = 0.1f;
// Closer than this to where it stood a few seconds ago, a walking competitor counts as stuck.
constexpr float kProgressDistance = 0.5f;
// The log line prints this as a whole number, so a fraction would be cut off there.
constexpr double kStuckSeconds = 3.0;
}  // namespace

void Competitors::reflect(Reflect<Competitors>& r) {
  reflectCarrier(r);
  // Animation clips call the four methods by these names, and checkCompetitor in level_check.cpp
  // looks for the same strings, so a rename has to reach the clips and that list too.
  r.field("FX_Tear", &Competitors::FX_Tear)
      .field("ListPointStone", &Competitors::ListPointStone)
      .field("Point_Tower", &Competitors::Point_Tower)
      .field("RangeCraft", &Competitors::RangeCraft)
      .field("LengthCraft", &Competitors::LengthCraft)
      .field("LengthOfFall", &Competitors::LengthOfFall)
      .field("IsDroppOff", &Competitors::IsDroppOff)
      .field("IsDrunk", &Competitors::IsDrunk)
      .field("GoToBuilding", &Competitors::GoToBuilding)
      .field("SwitchIntelligentMedium", &Competitors::SwitchIntelligentMedium)
      .field("ClipFall", &Competitors::ClipFall)
      .field("Intelligent", &Competitors::Intelligent)
      .method("CrackingStone", &Competitors::CrackingStone)
      .method("ResetAfterCraft", &Competitors::ResetAfterCraft)
      .method("GettingUP", &Competitors::GettingUP)
      .method("AfterDrunk", &Competitors::AfterDrunk);
}

int Competitors::kindLayer() const { return vocab::layer::Competitor; }

// The agent is enabled first because Move and ManageDestination pass over a disabled one.
void Competitors::Play() {
  if (NMA) NMA->setEnabled(true);
  Playing = true;
  ManageLengthCraft();
  ManageCraft();
  Move(true);
}

// Replaces the list with the direct children that have a MeshRenderer and puts them on the layer
// the constructor's Mask_Stone selects. Deeper descendants are not visited, and a null Object
// leaves the list empty.
void Competitors::ManageStone(GameObject* Object) {
  ListPointStone.clear();
  if (!Object) return;
  for (GameObject* child : Object->children())
    if (child->getComponent<MeshRenderer>()) {
      ListPointStone.push_back(child);
      child->setLayer(vocab::layer::CompetitorStone);
    }
}

void Competitors::Move(bool value) {
  if (StopMove) return;
  if (NMA && NMA->enabled()) NMA->setStopped(!value);
  setAnimatorFlag(AM.get(), vocab::anim::Run, value);
}

void Competitors::fixedUpdate() {
  if (Playing && !StopMove && !IsCraft) SearchStone();
}

// The test lets equality through, so the allowance is one more than RangeCraft: with 2, stones are
// accepted at counts 0, 1 and 2, and the count of 3 ends the search.
void Competitors::SearchStone() {
  GameObject* stone = ownStoneInReach();
  if (!stone || RangeCraft < LengthCraft) return;
  DefaultStone = stone;
  DetectStone();
}

void Competitors::DetectStone() {
  if (IsCraft) return;
  Move(false);
  // The stone is counted when the swing starts, not when it breaks.
  ++LengthCraft;
  fireAnimatorTrigger(AM.get(), vocab::anim::Rock);
  if (DefaultStone) faceAtOwnHeight(transform(), DefaultStone->transform().position());
  // Holds off further searches in fixedUpdate until ResetAfterCraft clears it.
  IsCraft = true;
}

void Competitors::CrackingStone() {
  GameObject* stone = DefaultStone.get();
  if (!stone) return;
  if (auto* cracked = stone->getComponent<Stone>()) cracked->SmashingStones(&gameObject());
  // Emptied so that a repeated event does nothing until DetectStone picks another stone.
  DefaultStone = nullptr;
}

void Competitors::ResetAfterCraft() {
  if (StopMove) return;
  Move(true);
  IsCraft = false;
  ManageCraft();
}

void Competitors::ManageDestination(const Vec3& point) {
  // A disabled agent (unloading) has no destination to take; the next trip gives it one.
  if (StopMove || !NMA || !NMA->isActiveAndEnabled()) return;
  if (NMA->setDestination(atOwnHeight(transform(), point))) return;
  // A point the mesh does not reach: a stone off the mesh sends the competitor to its tower point.
  noteStranded(Stranded::OffMesh, "its destination " + std::to_string(point.x) + ", " + std::to_string(point.z) +
                                      " is off the navigation mesh");
  // If the refused point was the tower point itself, asking for it again would bring nothing.
  if (Point_Tower && !approxEqual(point, Point_Tower->transform().position())) {
    GoToBuilding = true;
    NMA->setDestination(atOwnHeight(transform(), Point_Tower->transform().position()));
  }
}

void Competitors::Build(bool value) {
  Move(!value);
  IsBuild = value;
}

void Competitors::BricksDischarge() {
  if (LengthListBrick >= 1) {
    if (!animatorFlag(AM.get(), vocab::anim::Build)) {
      Build(true);
      Move(false);
      // Comes after Move(false), which stops only an enabled agent. Until EmptyBricks enables it
      // again, ManageDestination takes no destination.
      if (NMA) NMA->setEnabled(false);
      setAnimatorFlag(AM.get(), vocab::anim::Build, true);
    }
    --LengthListBrick;
  }
  // The count is lowered first and then serves as the index: with 3 bricks it drops to 2 and slot
  // 2 is hidden. With none left it stays 0 and slot 0 is hidden again.
  setBrickSlotActive(ListBrick, LengthListBrick, false);
}

void Competitors::EmptyBricks() {
  // Build(false) clears IsBuild, so a second call cannot count the same trip twice.
  if (!IsBuild) return;
  Build(false);
  if (NMA) NMA->setEnabled(true);
  gameObject().setTag(vocab::tag::Empty);
  setAnimatorFlag(AM.get(), vocab::anim::Build, false);
  ++LengthOfTrip;
  ManageLengthCraft();
  ManageCraft();
}

void Competitors::ManageGoToPointResult(const Vec3& point) {
  IsCraft = false;
  IsBuild = false;
  IsDroppOff = false;
  IsDrunk = false;
  // From here Move, ManageDestination and ResetAfterCraft return at once, which is why the agent
  // and the animator are driven directly below.
  StopMove = true;
  if (auto* body = gameObject().getComponent<RigidBody>()) scene().destroy(body);
  if (auto* capsule = gameObject().getComponent<CapsuleCollider>()) scene().destroy(capsule);
  Point_Result = atOwnHeight(transform(), point);
  if (NMA) {
    NMA->setEnabled(true);
    NMA->setStopped(false);
    NMA->setDestination(Point_Result);
  }
  gameObject().setTag(vocab::tag::Empty);
  setAnimatorFlag(AM.get(), vocab::anim::Run, true);
  setAnimatorFlag(AM.get(), vocab::anim::Build, false);
  GoToPointResult = true;
  hideBrickSlots(ListBrick);
}

void Competitors::Result(bool value) {
  if (value) {
    if (Crown) Crown->setActive(true);
    fireAnimatorTrigger(AM.get(), vocab::anim::Victory);
    return;
  }
  if (Hammer) Hammer->setActive(false);
  if (FX_Tear) FX_Tear->setActive(true);
  fireAnimatorTrigger(AM.get(), vocab::anim::Lose);
}

void Competitors::update() {
  BrickCarrier::update();
  if (GoToBuilding && Point_Tower &&
      horizontalDistance(transform(), Point_Tower->transform().position()) <= kArrivalDistance && !StopMove &&
      !IsBuild && LengthListBrick >= 1)
    ArriveAtTower();
  WatchProgress();
}

bool Competitors::inDeliveryRoster() const {
  // The inherited field Building hides the class of that name, so the type is written
  // sw::Building.
  const auto* site = Building ? Building->getComponent<sw::Building>() : nullptr;
  if (!site) return false;
  return std::any_of(site->Competitors.begin(), site->Competitors.end(),
                     [this](const Ref<GameObject>& slot) { return slot.get() == &gameObject(); });
}

void Competitors::ArriveAtTower() {
  transform().setPosition(atOwnHeight(transform(), Point_Tower->transform().position()));
  if (!inDeliveryRoster())
    if (auto* site = Building ? Building->getComponent<sw::Building>() : nullptr)
      site->SearchCompetitors(&gameObject());
  // Until the site lists the competitor, GoToBuilding stays set and update tries again on the next
  // frame.
  if (inDeliveryRoster()) GoToBuilding = false;
}

// Compares the position with a reference point that moves along after more than kProgressDistance.
// With the reference taken at second 10, a walker still within 0.5 of it at second 13 chooses
// again and gets another 3 seconds; pacing to and fro inside that range counts as stuck too.
void Competitors::WatchProgress() {
  const double now = Time::time();
  // Busy, on the result run (watched on its own) or queued at the site: not stuck.
  const bool busy = !Playing || StopMove || IsCraft || IsBuild || inDeliveryRoster();
  if (busy || horizontalDistance(transform(), progressFrom_) > kProgressDistance) {
    progressFrom_ = transform().position();
    progressSince_ = now;
    return;
  }
  if (now - progressSince_ < kStuckSeconds) return;
  progressFrom_ = transform().position();
  progressSince_ = now;
  noteStranded(Stranded::NoProgress, "made no progress for " + std::to_string(static_cast<int>(kStuckSeconds)) + " s");
  ChooseAgain();
}

void Competitors::ChooseAgain() {
  // Standing empty-handed (its stones all cracked, its load lost): a new trip; else the trip goes on.
  if (LengthListBrick == 0) ManageLengthCraft();
  ManageCraft();
  Move(true);
}

void Competitors::noteStranded(Stranded why, const std::string& what) {
  // The reasons are bits of strandedLogged_, 1 and 2, so new ones must be distinct powers of two.
  const int bit = static_cast<int>(why);
  if (strandedLogged_ & bit) return;
  strandedLogged_ |= bit;
  log::info("competitor " + gameObject().path() + " " + what + "; it chooses again");
}

void Competitors::Stop() {
  GoToBuilding = false;
  BrickCarrier::Stop();
}

}  // namespace sw
