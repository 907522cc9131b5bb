#include "player/brick_carrier.h"

#include "flow/main_game.h"
#include "flow/vocabulary.h"
#include "platform/core/scene.h"
#include "player/carrier.h"

namespace sw {

namespace {
constexpr float kArrivalDistance = 0.1f;
constexpr Vec3 kResultHeading{0, 180, 0};
}  // namespace

BrickCarrier* carrierOn(GameObject* object) {
  if (!object) return nullptr;
  BrickCarrier* carrier = object->getComponent<BrickCarrier>();
  return carrier && carrier->kindLayer() == object->layer() ? carrier : nullptr;
}

void BrickCarrier::start() {
  AS = gameObject().getComponent<AudioSourceComponent>();
  AM = gameObject().getComponent<Animator>();
  NMA = gameObject().getComponent<NavAgent>();
  GameObject* game = scene().findWithTag(vocab::tag::MainGame);
  MG = game ? game->getComponent<MainGame>() : nullptr;
}

void BrickCarrier::ManageColor(const std::string& Type, const std::shared_ptr<Material>& Material) {
  Original_Material = Material;
  if (Material) CodeColor = colorCode(Material->color);
  paintCarrier(ListBrick, Body.get(), Type, Material);
}

void BrickCarrier::ChargeBricks() { chargeBrick(ListBrick, LengthListBrick, gameObject()); }

void BrickCarrier::ManageBrickCollected(GameObject* Object) {
  TextBrickCollected = Object;
  colourResultRow(Object, Original_Material);
  CountBricksCollected = true;
}

void BrickCarrier::update() {
  if (CountBricksCollected)
    CountBricksCollected = countUpBricks(CurrentBricksCollected, BricksCollected, TextBrickCollected.get());
  if (GoToPointResult &&
      glm::distance(transform().position(), atOwnHeight(transform(), Point_Result)) <= kArrivalDistance)
    Stop();
}

void BrickCarrier::Stop() {
  setAnimatorFlag(AM, vocab::anim::Run, false);
  transform().setPosition(atOwnHeight(transform(), Point_Result));
  transform().setLocalEulerAngles(kResultHeading);
  if (NMA) NMA->setEnabled(false);
  GoToPointResult = false;
  // Reporting the arrival to the site (ManageDetectPointResult of Building) arrives with the
  // building's finale.
}

}  // namespace sw
