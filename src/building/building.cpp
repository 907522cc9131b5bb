#include "building/building.h"

#include "flow/main_game.h"
#include "flow/vocabulary.h"
#include "platform/animation/animator.h"
#include "platform/core/reflect.h"
#include "platform/core/scene.h"
#include "platform/core/sequence.h"
#include "platform/core/time.h"
#include "platform/navigation/nav_obstacle.h"
#include "platform/physics/box_collider.h"
#include "player/brick_carrier.h"

#include <algorithm>

namespace sw {

namespace {

// How long a laid brick's appearance animation plays before its controller goes.
constexpr float kBrickAppearanceSeconds = 0.6f;

// Destroys the component at once when the wait has passed (an object can be destroyed after a
// delay, a component cannot).
Sequence destroyAfter(Ref<Component> target, double seconds) {
  co_await WaitSeconds(seconds);
  if (Component* c = target.get()) c->scene().destroyImmediate(c);
}

}  // namespace

void Building::reflect(Reflect<Building>& r) {
  r.field("Coins", &Building::Coins)
      .field("Cadre_Building", &Building::Cadre_Building)
      .field("ListBricks", &Building::ListBricks)
      .field("Building_Complete", &Building::Building_Complete)
      .field("Competitors", &Building::Competitors)
      .field("OriginalCompetitors", &Building::OriginalCompetitors)
      .field("ListFinalCompetitors", &Building::ListFinalCompetitors)
      .field("ListBonusCoins", &Building::ListBonusCoins)
      .field("Point_Tower", &Building::Point_Tower)
      .field("Point_Result", &Building::Point_Result)
      .field("Point_Coins", &Building::Point_Coins)
      .field("ListBrickCodeColors", &Building::ListBrickCodeColors)
      .field("Timer", &Building::Timer)
      // Rate stays out: it is physics-clock state (double), never level data.
      .field("LengthBuildBrick", &Building::LengthBuildBrick)
      .field("LengthRole", &Building::LengthRole)
      .field("LengthFinalAnimation", &Building::LengthFinalAnimation)
      .field("LengthDetectPointResult", &Building::LengthDetectPointResult)
      .field("OffSetCamera", &Building::OffSetCamera)
      .field("AngleCamera", &Building::AngleCamera)
      .field("SizeCollider", &Building::SizeCollider)
      .field("Building_Finished", &Building::Building_Finished)
      .field("CoinsFollowPlayer", &Building::CoinsFollowPlayer)
      .field("Model_Final", &Building::Model_Final)
      .field("Flag", &Building::Flag)
      .field("Texture_ModelFinal", &Building::Texture_ModelFinal)
      .field("Bonus", &Building::Bonus);
}

void Building::onCreate() {
  GameObject* game = scene().findWithTag(vocab::tag::MainGame);
  MG = game ? game->getComponent<MainGame>() : nullptr;
  // Without a game controller (tools, bare test scenes) the level has no characters.
  const int n = MG ? MG->numberOfCompetitors() : 0;
  Competitors.assign(static_cast<std::size_t>(std::max(n, 0)), nullptr);
  OriginalCompetitors.assign(Competitors.size(), nullptr);
  ListFinalCompetitors.assign(Competitors.size(), nullptr);
}

void Building::ManageSystem(int Length, GameObject* Object) {
  OriginalCompetitors[static_cast<std::size_t>(Length)] = Object;
}

void Building::SearchCompetitors(GameObject* Object) {
  Ref<GameObject>* firstEmpty = nullptr;
  for (Ref<GameObject>& slot : Competitors) {
    if (slot == Object) return;
    if (!slot && !firstEmpty) firstEmpty = &slot;
  }
  if (firstEmpty) *firstEmpty = Object;
}

void Building::update() {
  if (Building_Finished || Time::fixedTime() < Rate) return;
  const int slots = static_cast<int>(Competitors.size());
  for (int i = LengthRole; i < slots; ++i) {
    if (GameObject* character = Competitors[static_cast<std::size_t>(i)].get()) {
      ManageBuild(character);
      Rate = Time::fixedTime() + Timer;
    }
    LengthRole = LengthRole == slots - 1 ? 0 : LengthRole + 1;
  }
}

void Building::ManageBuild(GameObject* Competitor) {
  if (LengthBuildBrick >= static_cast<int>(ListBricks.size())) {
    for (std::size_t i = 0; i < OriginalCompetitors.size(); ++i)
      if (BrickCarrier* character = carrierOn(OriginalCompetitors[i].get()))
        character->ManageGoToPointResult(Point_Result[i]->transform().position());
    if (auto* obstacle = gameObject().getComponent<NavObstacle>()) obstacle->setEnabled(true);
    if (MG) MG->FinishPlay();
    Building_Finished = true;
    return;
  }

  if (Cadre_Building && Cadre_Building->activeInHierarchy()) Cadre_Building->setActive(false);

  BrickCarrier* character = carrierOn(Competitor);
  if (!character) return;
  if (character->LengthListBrick <= 0) {
    for (Ref<GameObject>& slot : Competitors)
      if (slot == Competitor) slot = nullptr;
    character->EmptyBricks();
    return;
  }
  const Vec3 site = transform().position();
  const Vec3 own = Competitor->transform().position();
  Competitor->transform().lookAt(Vec3(site.x, own.y, site.z));

  GameObject* brick = ListBricks[static_cast<std::size_t>(LengthBuildBrick)].get();
  if (brick) brick->setActive(true);
  character->BricksDischarge();
  ListBrickCodeColors.push_back(character->CodeColor);
  if (brick) {
    if (auto* renderer = brick->getComponentInChildren<MeshRenderer>(true))
      renderer->setSharedMaterial(character->Original_Material);
    if (auto* animator = brick->getComponentInChildren<Animator>(true))
      startSequence(destroyAfter(Ref<Component>(animator), kBrickAppearanceSeconds));
  }
  ++LengthBuildBrick;
}

void Building::GetDataBuilding(int /*Length*/, const std::shared_ptr<Material>& Material) {
  if (Cadre_Building) Cadre_Building->setActive(false);
  if (Building_Complete) {
    Building_Complete->setActive(true);
    if (auto* animator = Building_Complete->getComponent<Animator>()) scene().destroy(animator);
  }
  for (const Ref<MeshRenderer>& flag : Flag)
    if (flag) flag->setSharedMaterial(Material);
  for (const Ref<MeshRenderer>& model : Model_Final)
    if (model) model->setSharedMaterial(Texture_ModelFinal.shared());
  gameObject().setLayer(vocab::layer::CityBuilding);
  gameObject().setTag(vocab::tag::Untagged);
  if (auto* collider = gameObject().getComponent<BoxCollider>()) collider->Size = SizeCollider;
  scene().destroy(this);
}

}  // namespace sw
