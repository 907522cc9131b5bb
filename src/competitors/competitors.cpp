#include "competitors/competitors.h"

#include "building/building.h"
#include "flow/main_game.h"
#include "flow/vocabulary.h"
#include "platform/core/scene.h"
#include "platform/physics/capsule_collider.h"
#include "platform/render/mesh_renderer.h"
#include "player/carrier.h"

namespace sw {

namespace {
constexpr float kArrivalDistance = 0.1f;
constexpr Vec3 kResultHeading{0, 180, 0};
}  // namespace

void Competitors::reflect(Reflect<Competitors>& r) {
  r.field("Hammer", &Competitors::Hammer)
      .field("Crown", &Competitors::Crown)
      .field("FX_Tear", &Competitors::FX_Tear)
      .field("Building", &Competitors::Building)
      .field("ListBrick", &Competitors::ListBrick)
      .field("ListPointStone", &Competitors::ListPointStone)
      .field("TextBrickCollected", &Competitors::TextBrickCollected)
      .field("DefaultStone", &Competitors::DefaultStone)
      .field("Point_Tower", &Competitors::Point_Tower)
      .field("CodeColor", &Competitors::CodeColor)
      .field("LengthListBrick", &Competitors::LengthListBrick)
      .field("BricksCollected", &Competitors::BricksCollected)
      .field("RangeCraft", &Competitors::RangeCraft)
      .field("LengthCraft", &Competitors::LengthCraft)
      .field("LengthOfFall", &Competitors::LengthOfFall)
      .field("Radius", &Competitors::Radius)
      .field("CurrentBricksCollected", &Competitors::CurrentBricksCollected)
      .field("Point_Result", &Competitors::Point_Result)
      .field("IsCraft", &Competitors::IsCraft)
      .field("IsBuild", &Competitors::IsBuild)
      .field("StopMove", &Competitors::StopMove)
      .field("Playing", &Competitors::Playing)
      .field("IsDroppOff", &Competitors::IsDroppOff)
      .field("IsDrunk", &Competitors::IsDrunk)
      .field("GoToPointResult", &Competitors::GoToPointResult)
      .field("GoToBuilding", &Competitors::GoToBuilding)
      .field("CountBricksCollected", &Competitors::CountBricksCollected)
      .field("SwitchIntelligentMedium", &Competitors::SwitchIntelligentMedium)
      .field("Mask_Stone", &Competitors::Mask_Stone)
      .field("Body", &Competitors::Body)
      .field("ClipFall", &Competitors::ClipFall)
      .field("Intelligent", &Competitors::Intelligent);
}

void Competitors::start() {
  AM = gameObject().getComponent<Animator>();
  NMA = gameObject().getComponent<NavAgent>();
  AS = gameObject().getComponent<AudioSourceComponent>();
  GameObject* game = scene().findWithTag(vocab::tag::MainGame);
  MG = game ? game->getComponent<MainGame>() : nullptr;
}

void Competitors::Play() {
  // Enabling the agent, the first trip and the walk there arrive with the behaviour loop.
  Playing = true;
}

void Competitors::ManageColor(const std::string& kind, const std::shared_ptr<Material>& material) {
  Original_Material = material;
  if (material) CodeColor = colorCode(material->color);
  paintCarrier(ListBrick, Body.get(), kind, material);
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

void Competitors::ChargeBricks() { chargeBrick(ListBrick, LengthListBrick, gameObject()); }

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

void Competitors::ManageBrickCollected(GameObject* Object) {
  TextBrickCollected = Object;
  colourResultRow(Object, Original_Material);
  CountBricksCollected = true;
}

void Competitors::update() {
  if (CountBricksCollected)
    CountBricksCollected = countUpBricks(CurrentBricksCollected, BricksCollected, TextBrickCollected.get());
  if (GoToPointResult &&
      glm::distance(transform().position(), atOwnHeight(transform(), Point_Result)) <= kArrivalDistance)
    Stop();
  // The arrival at the tower point arrives with the behaviour loop, which sets GoToBuilding.
}

void Competitors::Stop() {
  setAnimatorFlag(AM, vocab::anim::Run, false);
  transform().setPosition(atOwnHeight(transform(), Point_Result));
  transform().setLocalEulerAngles(kResultHeading);
  if (NMA) NMA->setEnabled(false);
  GoToPointResult = false;
  GoToBuilding = false;
  if (Building)
    if (auto* site = Building->getComponent<sw::Building>()) site->ManageDetectPointResult();
}

// Falls and the drunk state arrive with the falls work.
void Competitors::Fall() {}
void Competitors::Drunk(GameObject*) {}

}  // namespace sw
