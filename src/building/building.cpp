#include "building/building.h"

#include <algorithm>

#include "building/laying_place.h"
#include "camera/building_shot.h"
#include "camera/main_camera.h"
#include "game_base/progress.h"
#include "game_base/vocabulary.h"
#include "platform/animation/animator.h"
#include "platform/core/random.h"
#include "platform/core/reflect.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/navigation/nav_obstacle.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera_component.h"
#include "platform/render/mesh_holder.h"
#include "player/brick_carrier.h"
#include "player/carrier.h"
#include "player/character.h"

namespace sw {

namespace {

// How long a laid brick's appearance animation plays before its controller goes.
constexpr float kBrickAppearanceSeconds = 0.6f;
// The repaint turns one brick per run, so at most one per frame.
constexpr double kRepaintStepRealSeconds = 0.005;
constexpr int kBonusCoinCount = 50;
constexpr float kBonusCoinSpread = 3;
constexpr float kBonusCoinPush = 50;
constexpr double kBonusCoinFlightDelay = 2;
constexpr Vec3 kBonusCoinTargetLift{0, 2, 0};
constexpr float kBonusCoinSpeed = 25;
constexpr float kBonusCoinShrink = 0.1f;
constexpr float kBonusCoinArrival = 0.1f;
constexpr float kLooseBrickMass = 0.1f;
constexpr float kCityLookReach = 40;  // the neighbours a won level's last look takes in
// Room between a laying character's body and the bricks or another character: the hands and the
// hammer reach the wall, the body stands off it.
constexpr float kLayingGap = 0.1f;

// Null when no object has the tag or the tagged one lacks the component, so callers test the
// result.
MainCamera* mainCamera(const Scene& scene) {
  GameObject* camera = scene.findWithTag(vocab::tag::MainCamera);
  return camera ? camera->getComponent<MainCamera>() : nullptr;
}

std::string cityKey(const char* prefix, int levelIndex) { return prefix + std::to_string(levelIndex); }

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
  MG = levelContext(scene());
  // Without a game controller (tools, bare test scenes) the level has no characters.
  const int n = MG ? MG->numberOfCompetitors() : 0;
  Competitors.assign(static_cast<std::size_t>(std::max(n, 0)), nullptr);
  OriginalCompetitors.assign(Competitors.size(), nullptr);
  ListFinalCompetitors.assign(Competitors.size(), nullptr);
}

// Length is the character's slot index, not a count. It must lie within the size set in onCreate,
// which therefore has to run first.
void Building::ManageSystem(int Length, GameObject* Object) {
  OriginalCompetitors[static_cast<std::size_t>(Length)] = Object;
}

void Building::SearchCompetitors(GameObject* Object) {
  // The first gap is only remembered during the scan, since the character may already stand in a
  // later slot; filling it at once could list the character twice. With no gap left the call
  // changes nothing.
  Ref<GameObject>* firstEmpty = nullptr;
  for (Ref<GameObject>& slot : Competitors) {
    if (slot == Object) return;
    if (!slot && !firstEmpty) firstEmpty = &slot;
  }
  if (firstEmpty) *firstEmpty = Object;
}

void Building::update() {
  if (!Building_Finished && Time::fixedTimeReached(Rate)) {
    const int slots = static_cast<int>(Competitors.size());
    for (int i = LengthRole; i < slots; ++i) {
      if (GameObject* character = Competitors[static_cast<std::size_t>(i)].get()) {
        ManageBuild(character);
        Rate = Time::fixedTime() + Timer;
      }
      LengthRole = LengthRole == slots - 1 ? 0 : LengthRole + 1;
      // A later slot must not end construction a second time in the same tick.
      if (Building_Finished) break;
    }
  }
  if (CoinsFollowPlayer) MoveBonusCoins();
}

void Building::ManageBuild(GameObject* Competitor) {
  if (LengthBuildBrick >= static_cast<int>(ListBricks.size())) {
    for (std::size_t i = 0; i < OriginalCompetitors.size(); ++i)
      if (BrickCarrier* character = carrierOn(OriginalCompetitors[i].get())) {
        // The level check asks for a point per character, but its facts may come from a kept
        // file: a character without one ends where it stands rather than the game reading past
        // the list.
        const GameObject* point = i < Point_Result.size() ? Point_Result[i].get() : nullptr;
        character->ManageGoToPointResult((point ? point : &character->gameObject())->transform().position());
      }
    if (auto* obstacle = gameObject().getComponent<NavObstacle>()) obstacle->setEnabled(true);
    if (MG) MG->FinishPlay();
    Building_Finished = true;
    PublishLaid();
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
  // The first brick of a visit: the player stops where it bumped into the site and a competitor
  // where its tower point is, and either may stand in the walls or in another character.
  if (!character->IsBuild) StandClear(*Competitor);
  const Vec3 site = transform().position();
  const Vec3 own = Competitor->transform().position();
  Competitor->transform().lookAt(Vec3(site.x, own.y, site.z));

  GameObject* brick = ListBricks[static_cast<std::size_t>(LengthBuildBrick)].get();
  if (brick) brick->setActive(true);
  const Bounds& laid = brickBoxes()[static_cast<std::size_t>(LengthBuildBrick)];
  standing_ = standing_ ? Bounds{glm::min(standing_->min, laid.min), glm::max(standing_->max, laid.max)} : laid;
  if (MainCamera* camera = mainCamera(scene())) camera->KeepInView(*standing_);
  character->BricksDischarge();
  ListBrickCodeColors.push_back(character->CodeColor);
  if (brick) {
    if (auto* renderer = brick->getComponentInChildren<MeshRenderer>(true))
      renderer->setSharedMaterial(character->Original_Material);
    if (auto* animator = brick->getComponentInChildren<Animator>(true))
      scene().destroy(animator, kBrickAppearanceSeconds);
  }
  ++LengthBuildBrick;
}

const std::vector<Bounds>& Building::brickBoxes() {
  if (brickBoxes_.empty())
    for (const Ref<GameObject>& brick : ListBricks) {
      std::optional<Bounds> box;
      if (brick) growBounds(box, *brick);
      // A brick without a mesh takes no room: a box of nothing where the site stands.
      brickBoxes_.push_back(box.value_or(Bounds{transform().position(), transform().position()}));
    }
  return brickBoxes_;
}

void Building::StandClear(GameObject& character) {
  const auto* body = character.getComponent<CapsuleCollider>();
  if (!body) return;
  std::vector<Footing> others;
  for (const Ref<GameObject>& other : OriginalCompetitors)
    if (other && other.get() != &character)
      if (const auto* capsule = other->getComponent<CapsuleCollider>())
        others.push_back({other->transform().position(), capsule->Radius});
  const Vec3 at = character.transform().position();
  const Vec3 place =
      clearLayingPlace({at, body->Radius}, body->Height, kLayingGap, brickBoxes(), others, transform().position());
  if (place != at) character.transform().setPosition(place);
}

void Building::ManageDetectPointResult() {
  ++LengthDetectPointResult;
  // An arrival after the completion finds the count past the number of characters.
  if (LengthDetectPointResult == static_cast<int>(OriginalCompetitors.size())) BuildingComplete();
}

std::vector<LevelResult::Laid> Building::laidBySlot() const {
  std::vector<LevelResult::Laid> laid;
  for (const Ref<GameObject>& slot : OriginalCompetitors) {
    const BrickCarrier* character = carrierOn(slot.get());
    const auto bricks =
        character ? std::count(ListBrickCodeColors.begin(), ListBrickCodeColors.end(), character->CodeColor) : 0;
    laid.push_back({slot, static_cast<int>(bricks)});
  }
  return laid;
}

void Building::PublishLaid() {
  Result.constructionEnded = true;
  Result.laid = laidBySlot();
}

namespace {
// The template's view of the site, brought nearer or drawn back so that the bricks and the
// finished model with its flags show whole beside the result rows, whatever the screen's shape.
Vec3 shotOffset(Building& site) {
  std::optional<Bounds> box;
  for (const Ref<GameObject>& brick : site.ListBricks)
    if (brick) growBounds(box, *brick);
  if (site.Building_Complete) growBounds(box, *site.Building_Complete);
  const CameraComponent* lens = CameraComponent::main(site.scene());
  if (!lens || !box) return site.OffSetCamera;
  const Camera view = lens->view();
  return framedShotOffset(view, site.AngleCamera, *box, site.transform().position(),
                          buildingShotRegion(view.viewportSize))
      .value_or(site.OffSetCamera);
}
}  // namespace

void Building::BuildingComplete() {
  Building_Finished = true;
  PublishLaid();
  const std::size_t n = OriginalCompetitors.size();
  std::vector<int> count(n, 0);
  for (std::size_t i = 0; i < n; ++i) count[i] = Result.laid[i].bricks;

  // Ties: a slot that meets an equal count is raised by one and the scan starts again at slot 1,
  // so slot 0 is compared again only as a partner. Counts 5, 5, 6 become 6, 5, 7.
  for (std::size_t i = 0; i < n;) {
    bool raised = false;
    for (std::size_t j = 0; j < n && !raised; ++j)
      if (j != i && count[j] == count[i]) {
        ++count[i];
        raised = true;
      }
    i = raised ? 1 : i + 1;
  }

  for (std::size_t i = 0; i < n; ++i) {
    if (BrickCarrier* character = carrierOn(OriginalCompetitors[i].get())) character->BricksCollected = count[i];
    const auto place =
        static_cast<std::size_t>(std::count_if(count.begin(), count.end(), [&](int c) { return c > count[i]; }));
    ListFinalCompetitors[place] = OriginalCompetitors[i];
  }
  Result.ranking = ListFinalCompetitors;
  if (MG) MG->ShowResults(Result);
  startSequence(AnimationBuild());
  if (MainCamera* camera = mainCamera(scene())) camera->AddBuilding(&gameObject(), shotOffset(*this), AngleCamera);
}

std::optional<Bounds> cityAround(const Scene& scene, const Vec3& site, float reach) {
  std::optional<Bounds> box;
  for (GameObject* object : scene.objects())
    if (object->getComponent<Building>() && horizontalDistance(object->transform(), site) <= reach)
      growBounds(box, *object);
  return box;
}

// One run repaints at most one brick in the winner's colour and then starts the sequence again;
// the run that finds nothing to do gives the results. LengthFinalAnimation carries the progress
// from run to run, and reaching the last index ends it.
Sequence Building::AnimationBuild() {
  co_await WaitRealSeconds(kRepaintStepRealSeconds);
  const int bricks = static_cast<int>(ListBricks.size());
  GameObject* winner = ListFinalCompetitors.empty() ? nullptr : ListFinalCompetitors[0].get();
  bool repainted = false;
  const BrickCarrier* character = carrierOn(winner);
  if (LengthFinalAnimation < bricks - 1 && character) {
    const auto codes = static_cast<int>(std::min(ListBrickCodeColors.size(), ListBricks.size()));
    // Assumes the last brick unless the scan finds an earlier one in another colour. With four
    // bricks coded A, B, B, A and winner A, the runs paint bricks 1, 2 and, with no mismatch left,
    // 3; the next run stops.
    LengthFinalAnimation = bricks - 1;
    for (int i = 0; i < codes; ++i) {
      std::string& code = ListBrickCodeColors[static_cast<std::size_t>(i)];
      if (code == character->CodeColor) continue;
      LengthFinalAnimation = i;
      // Overwriting the code is what makes progress, since the next scan skips this brick. The
      // colour list therefore no longer tells who laid what, and the counts must be taken before
      // the repaint.
      code = character->CodeColor;
      break;
    }
    if (GameObject* brick = ListBricks[static_cast<std::size_t>(LengthFinalAnimation)].get())
      if (auto* renderer = brick->getComponentInChildren<MeshRenderer>(true))
        renderer->setSharedMaterial(character->Original_Material);
    repainted = true;
  }
  // A winner that is no character has no colour to paint: the results come at once.
  if (repainted)
    startSequence(AnimationBuild());
  else
    GiveResults();
}

void Building::GiveResults() {
  for (std::size_t k = 0; k < ListFinalCompetitors.size(); ++k) {
    GameObject* character = ListFinalCompetitors[k].get();
    if (!character) continue;
    BrickCarrier* carrier = carrierOn(character);
    if (!carrier) continue;
    if (k > 0) {
      carrier->Result(false);
    } else if (character->layer() == vocab::layer::Competitor) {
      carrier->Result(true);
      ManageExplodeFinal();
    } else {
      carrier->Result(true);
      for (const Ref<GameObject>& brick : ListBricks)
        if (brick) brick->setActive(false);
      // The finished model keeps its animation controller, unlike a restored city building.
      if (Building_Complete) Building_Complete->setActive(true);
      for (const Ref<MeshRenderer>& model : Model_Final)
        if (model) model->setSharedMaterial(Texture_ModelFinal.shared());
      for (const Ref<MeshRenderer>& flag : Flag)
        if (flag) flag->setSharedMaterial(carrier->Original_Material);
    }
  }
  GameObject* winner = ListFinalCompetitors.empty() ? nullptr : ListFinalCompetitors[0].get();
  const bool playerWon = winner && winner->layer() == vocab::layer::Player && carrierOn(winner);
  Result.outcome = playerWon ? LevelResult::Outcome::Won : LevelResult::Outcome::Lost;
  SaveDataBuilding();
  if (playerWon) {
    ManageBonus();
    if (MainCamera* camera = mainCamera(scene()))
      if (const auto city = cityAround(scene(), transform().position(), kCityLookReach)) camera->LookAtCity(*city);
    if (MG) MG->Win();
  } else if (MG) {
    MG->Lose();
  }
}

void Building::SaveDataBuilding() {
  PreferenceStore& store = preferences();
  const int level = levelIndex();
  GameObject* winner = ListFinalCompetitors.empty() ? nullptr : ListFinalCompetitors[0].get();
  // Position and colour belong together: one transaction keeps a record whole.
  store.transaction([&] {
    store.setVector(cityKey(vocab::pref::DataBuildingPosition, level), transform().position());
    // Without a carrier or material the position alone is written, and a colour saved earlier for
    // this level stays as it was.
    if (const BrickCarrier* character = carrierOn(winner); character && character->Original_Material)
      store.setColor(cityKey(vocab::pref::DataBuildingColor, level), character->Original_Material->color);
  });
}

void Building::ManageBonus() {
  if (Bonus != ContainsBonus::Yes) return;
  ListBonusCoins.clear();
  if (!Coins || !Coins->root) return;
  const Vec3 origin = Point_Coins ? Point_Coins->transform().position() : transform().position();
  for (int i = 0; i < kBonusCoinCount; ++i) {
    // Only x varies, so the coins start in a row up to 3 units to either side of the origin; the
    // push then scatters them.
    const float x = Random::range(-kBonusCoinSpread, kBonusCoinSpread);
    GameObject* coin = scene().instantiate(*Coins->root, origin + Vec3(x, 0, 0), Quat(1, 0, 0, 0));
    ListBonusCoins.emplace_back(coin);
    // Radius 0: the full push whatever the distance.
    if (auto* body = coin->getComponent<RigidBody>())
      body->addExplosionForce(kBonusCoinPush, transform().position(), 0);
  }
  startSequence(ShowAnimationBonusCoins());
}

Sequence Building::ShowAnimationBonusCoins() {
  co_await WaitSeconds(kBonusCoinFlightDelay);
  for (const Ref<GameObject>& coin : ListBonusCoins) {
    if (!coin) continue;
    // Body and collider go before the flight starts, because physics would otherwise keep moving
    // the coins while MoveBonusCoins sets their positions.
    if (auto* body = coin->getComponent<RigidBody>()) scene().destroy(body);
    if (auto* box = coin->getComponent<BoxCollider>()) scene().destroy(box);
  }
  CoinsFollowPlayer = true;
}

void Building::MoveBonusCoins() {
  GameObject* winner = ListFinalCompetitors.empty() ? nullptr : ListFinalCompetitors[0].get();
  const float dt = Time::deltaTime();
  bool anyActive = false;
  for (const Ref<GameObject>& coin : ListBonusCoins) {
    if (!coin) continue;
    // Read anew for each coin: the winner may still be moving.
    const Vec3 target = (winner ? winner->transform().position() : transform().position()) + kBonusCoinTargetLift;
    Transform& place = coin->transform();
    // A step is the speed times the frame time: at 0.02 s a coin covers at most 0.5 units, and its
    // scale moves by 0.002 towards zero.
    place.setPosition(moveTowards(place.position(), target, kBonusCoinSpeed * dt));
    place.setLocalScale(moveTowards(place.localScale(), Vec3(0), kBonusCoinShrink * dt));
    if (glm::distance(place.position(), target) <= kBonusCoinArrival) coin->setActive(false);
    anyActive = anyActive || coin->activeInHierarchy();
  }
  // Once the last coin has arrived, or if none exists, the flag drops and update() stops calling
  // this.
  if (!anyActive) CoinsFollowPlayer = false;
}

void Building::ManageExplodeFinal() {
  if (auto* box = gameObject().getComponent<BoxCollider>()) {
    box->setTrigger(true);
    box->setSize(SizeCollider);
  }
  // Each brick's mesh piece leaves it for a moment, so the brick can take scale 1 without
  // stretching the piece; matched back by index.
  std::vector<GameObject*> pieces(ListBricks.size(), nullptr);
  for (std::size_t i = 0; i < ListBricks.size(); ++i) {
    GameObject* brick = ListBricks[i].get();
    if (!brick || !brick->getComponentInChildren<MeshHolder>(true) || !brick->child(0)) continue;
    pieces[i] = brick->child(0);
    pieces[i]->setParent(nullptr, true);
  }
  const std::size_t standing = ListBricks.size() / 5;
  for (std::size_t i = 0; i < ListBricks.size(); ++i) {
    GameObject* brick = ListBricks[i].get();
    if (!brick) continue;
    if (i > standing) {
      auto* body = brick->addComponent<RigidBody>();
      body->setKinematic(true);
      body->setMass(kLooseBrickMass);
    }
    auto* collider = brick->addComponent<MeshCollider>();
    brick->transform().setLocalScale(Vec3(1));
    GameObject* piece = pieces[i];
    if (!piece) continue;
    piece->setParent(brick, true);
    // The hull is the piece as it is drawn, brought into the brick's own space.
    if (const auto* holder = piece->getComponentInChildren<MeshHolder>(true)) {
      std::vector<Vec3> points = holder->convexPoints();
      const Transform& from = holder->transform();
      for (Vec3& p : points) p = brick->transform().inverseTransformPoint(from.transformPoint(p));
      collider->setPoints(std::move(points));
    }
  }
}

void Building::UnKinematicBricks() {
  for (const Ref<GameObject>& brick : ListBricks)
    if (brick)
      if (auto* body = brick->getComponent<RigidBody>()) body->setKinematic(false);
  if (MG) MG->ManageHaptic(Haptic::Medium);
  if (MainCamera* camera = mainCamera(scene())) camera->ShakeCamera();
}

void Building::GetDataBuilding(const std::shared_ptr<Material>& Material) {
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
  if (auto* collider = gameObject().getComponent<BoxCollider>()) collider->setSize(SizeCollider);
  scene().destroy(this);
}

}  // namespace sw
