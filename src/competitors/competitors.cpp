#include "competitors/competitors.h"

#include "flow/main_game.h"
#include "flow/vocabulary.h"
#include "platform/core/scene.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/mesh_renderer.h"
#include "player/carrier.h"

namespace sw {

void Competitors::reflect(Reflect<Competitors>& r) {
  reflectCarrier(r);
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
      .field("Intelligent", &Competitors::Intelligent);
}

int Competitors::kindLayer() const { return vocab::layer::Competitor; }

void Competitors::Play() {
  // Enabling the agent, the first trip and the walk there arrive with the behaviour loop.
  Playing = true;
}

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
  setAnimatorFlag(AM, vocab::anim::Run, value);
}

void Competitors::Build(bool value) {
  Move(!value);
  IsBuild = value;
}

void Competitors::BricksDischarge() {
  if (LengthListBrick >= 1) {
    if (!animatorFlag(AM, vocab::anim::Build)) {
      Build(true);
      Move(false);
      if (NMA) NMA->setEnabled(false);
      setAnimatorFlag(AM, vocab::anim::Build, true);
    }
    --LengthListBrick;
  }
  setBrickSlotActive(ListBrick, LengthListBrick, false);
}

void Competitors::EmptyBricks() {
  if (!IsBuild) return;
  Build(false);
  if (NMA) NMA->setEnabled(true);
  gameObject().setTag(vocab::tag::Empty);
  setAnimatorFlag(AM, vocab::anim::Build, false);
  // The next trip (ManageLengthCraft, then ManageCraft) arrives with the behaviour loop.
}

void Competitors::ManageGoToPointResult(const Vec3& point) {
  IsCraft = false;
  IsBuild = false;
  IsDroppOff = false;
  IsDrunk = false;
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
  setAnimatorFlag(AM, vocab::anim::Run, true);
  setAnimatorFlag(AM, vocab::anim::Build, false);
  GoToPointResult = true;
  hideBrickSlots(ListBrick);
}

void Competitors::Result(bool value) {
  if (value) {
    if (Crown) Crown->setActive(true);
    fireAnimatorTrigger(AM, vocab::anim::Victory);
    return;
  }
  if (Hammer) Hammer->setActive(false);
  if (FX_Tear) FX_Tear->setActive(true);
  fireAnimatorTrigger(AM, vocab::anim::Lose);
}

void Competitors::update() {
  BrickCarrier::update();
  // The arrival at the tower point arrives with the behaviour loop, which sets GoToBuilding.
}

void Competitors::Stop() {
  GoToBuilding = false;
  BrickCarrier::Stop();
}

// Falls and the drunk state arrive with the falls work.
void Competitors::Fall() {}
void Competitors::Drunk(GameObject*) {}

}  // namespace sw
