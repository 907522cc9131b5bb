/*
 * Drives the player character through its round: it looks for stones on each physics step, cracks
 * them, unloads bricks at a building, knocks competitors over and finally runs to its result
 * point. IsCraft, IsBuild and StopMove decide which of these may happen. A stone in reach sets
 * IsCraft, CrackingStone breaks it and ResetAfterCraft lets the search resume. Unloading takes one
 * BricksDischarge call per brick and ends with EmptyBricks. ManageGoToPointResult sets StopMove
 * and leaves the rest of the run to the base class's update.
 */
#include "player/character.h"

#include "camera/main_camera.h"
#include "game_base/construction_site.h"
#include "game_base/vocabulary.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_source_component.h"
#include "platform/core/scene.h"
#include "platform/navigation/nav_agent.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/mesh_holder.h"
#include "platform/render/mesh_renderer.h"
#include "player/brick_carrier_fields.h"
#include "player/carrier.h"
#include "resources/stone.h"

namespace sw {

namespace {
constexpr float kKnockOverRadius = 0.6f;
constexpr float kHammerThrow = 20;

// The bag changes parent with the cracking pose and sits at its new parent's origin.
void moveBag(GameObject* bag, GameObject* parent) {
  // With either object missing the bag stays where it is.
  if (!bag || !parent) return;
  bag->setParent(parent, false);
  bag->transform().setLocalPosition(Vec3(0));
  bag->transform().setLocalEulerAngles(Vec3(0));
}
}  // namespace

void Character::reflect(Reflect<Character>& r) {
  reflectCarrier(r);
  r.field("CarryBag", &Character::CarryBag)
      .field("CarryBagWithRig", &Character::CarryBagWithRig)
      .field("CarryBagWithoutRig", &Character::CarryBagWithoutRig)
      .field("IsDrag", &Character::IsDrag)
      .field("Mask_Competitors", &Character::Mask_Competitors)
      .field("ClipRock", &Character::ClipRock)
      .field("ClipBuilding", &Character::ClipBuilding)
      .method("CrackingStone", &Character::CrackingStone)
      .method("ResetAfterCraft", &Character::ResetAfterCraft)
      .method("ShootHammer", &Character::ShootHammer);
}

void Character::start() {
  // Fetches AM, NMA, AS and MG; without this call they would stay null and the animation, sound
  // and result run would silently do nothing.
  BrickCarrier::start();
  RB = gameObject().getComponent<RigidBody>();
}

int Character::kindLayer() const { return vocab::layer::Player; }

void Character::Play() { Playing = true; }

void Character::Move(bool Value) {
  // After the round this keeps input from switching off the Run flag that ManageGoToPointResult
  // has set.
  if (StopMove) return;
  IsDrag = Value;
  setAnimatorFlag(AM.get(), vocab::anim::Run, Value);
}

void Character::ManageStone(GameObject* Object) {
  if (!Object) return;
  // Only children with a renderer of their own change layer; the stone object itself keeps its
  // layer.
  for (GameObject* child : Object->children())
    if (child->getComponent<MeshRenderer>()) child->setLayer(vocab::layer::PlayerStone);
}

void Character::fixedUpdate() {
  // While IsCraft is set the stone may still be in reach, so the search waits for ResetAfterCraft.
  if (!Playing || StopMove || IsCraft) return;
  SearchStone();
  if (!IsBuild) DroppedCompetitors();
}

void Character::SearchStone() {
  GameObject* stone = ownStoneInReach();
  if (!stone) return;
  // Stored before DetectStone, which turns towards it; CrackingStone later breaks this same stone.
  DefaultStone = stone;
  DetectStone();
}

void Character::DetectStone() {
  if (IsCraft) return;
  moveBag(CarryBag.get(), CarryBagWithoutRig.get());
  setAnimatorFlag(AM.get(), vocab::anim::Run, false);
  fireAnimatorTrigger(AM.get(), vocab::anim::Rock);
  if (DefaultStone) faceAtOwnHeight(transform(), DefaultStone->transform().position());
  // A kinematic body is not pushed about while cracking; ResetAfterCraft undoes this together with
  // the bag's change of parent.
  if (RB) RB->setKinematic(true);
  IsCraft = true;
}

void Character::CrackingStone() {
  GameObject* stone = DefaultStone.get();
  if (!stone) return;
  if (MG) {
    MG->ManageHaptic(Haptic::Light);
    MG->ManageSoundEffect(AS.get(), ClipRock.get());
  }
  if (auto* cracked = stone->getComponent<Stone>()) cracked->SmashingStones(&gameObject());
  // Cleared so that a second call for the same crack returns early. IsCraft stays set until
  // ResetAfterCraft.
  DefaultStone = nullptr;
}

void Character::ResetAfterCraft() {
  moveBag(CarryBag.get(), CarryBagWithRig.get());
  if (RB) RB->setKinematic(false);
  IsCraft = false;
}

void Character::ShootHammer() {
  GameObject* hammer = Hammer.get();
  if (!hammer) return;
  // Detached before it gets its own body, so the thrown hammer no longer follows the character's
  // movement.
  hammer->setParent(nullptr, true);
  hammer->addComponent<RigidBody>()->addForce(transform().forward() * kHammerThrow, ForceMode::Impulse);
  auto* collider = hammer->addComponent<MeshCollider>();
  // A hammer whose mesh sits on a child takes that mesh's points, brought into its own space.
  if (collider->points().empty())
    if (const auto* holder = hammer->getComponentInChildren<MeshHolder>(true)) {
      std::vector<Vec3> points = holder->convexPoints();
      const Transform& from = holder->transform();
      // Goes from the child's space to world space and then into the hammer's, so the child's
      // offset, turn and scale are kept in the collision shape.
      for (Vec3& p : points) p = hammer->transform().inverseTransformPoint(from.transformPoint(p));
      collider->setPoints(std::move(points));
    }
}

void Character::onCollisionBegin(const Collision& collision) {
  // Needs at least one counted brick, and contacts made while already unloading are ignored.
  if (StopMove || IsBuild || LengthListBrick < 1) return;
  GameObject* other = collision.other;
  if (!other || !other->compareTag(vocab::tag::Building)) return;
  if (auto* site = other->getComponent<ConstructionSite>()) site->SearchCompetitors(&gameObject());
}

void Character::Build(bool Value) {
  if (RB) RB->setKinematic(Value);
  IsBuild = Value;
}

void Character::BricksDischarge() {
  if (LengthListBrick >= 1) {
    // The animator's Build flag marks that unloading has begun, so the pose and the kinematic
    // switch happen on the first brick only.
    if (!animatorFlag(AM.get(), vocab::anim::Build)) {
      Build(true);
      setAnimatorFlag(AM.get(), vocab::anim::Run, false);
      setAnimatorFlag(AM.get(), vocab::anim::Build, true);
    }
    // A clip still playing is not restarted.
    if (MG && AS && !AS->isPlaying()) MG->ManageSoundEffect(AS.get(), ClipBuilding.get());
    // The count is the index of the next slot to fill, so it drops before the slot is hidden: from
    // 2 it goes to 1 and slot 1 is switched off.
    --LengthListBrick;
  }
  setBrickSlotActive(ListBrick, LengthListBrick, false);
}

void Character::EmptyBricks() {
  // Acts only after BricksDischarge has set the flag; clearing it below makes repeated calls do
  // nothing.
  if (!animatorFlag(AM.get(), vocab::anim::Build)) return;
  Build(false);
  gameObject().setTag(vocab::tag::Empty);
  setAnimatorFlag(AM.get(), vocab::anim::Build, false);
}

void Character::DroppedCompetitors() {
  // Only a character being steered knocks others over; one standing still does not.
  if (StopMove || !IsDrag) return;
  const std::vector<Collider*> hits = overlapSphere(scene(), transform().position() + kSearchLift, kKnockOverRadius,
                                                    static_cast<std::uint32_t>(Mask_Competitors));
  for (Collider* hit : hits) {
    auto* other = hit->gameObject().getComponent<BrickCarrier>();
    // Carriers whose StopMove is set are left alone, so a run to the result point is not
    // disturbed.
    if (other && !other->StopMove) other->KnockedOver(&gameObject());
  }
}

void Character::ManageGoToPointResult(const Vec3& Point) {
  // Cracking or unloading may be cut off by the end of the round, so both states are dropped here.
  IsCraft = false;
  IsBuild = false;
  StopMove = true;
  // With all axes locked and the capsule gone, physics does not push the character off the path
  // its agent follows.
  if (RB) RB->setAxisLocks({true, true, true, true, true, true});
  if (auto* capsule = gameObject().getComponent<CapsuleCollider>()) scene().destroy(capsule);
  Point_Result = atOwnHeight(transform(), Point);
  if (NMA) {
    NMA->setEnabled(true);
    NMA->setDestination(Point_Result);
  }
  setAnimatorFlag(AM.get(), vocab::anim::Run, true);
  setAnimatorFlag(AM.get(), vocab::anim::Build, false);
  if (GameObject* camera = scene().findWithTag(vocab::tag::MainCamera))
    if (auto* follow = camera->getComponent<MainCamera>()) follow->ManageAICharacter();
  // From now on BrickCarrier::update checks for arrival or a stuck run and calls Stop.
  GoToPointResult = true;
  hideBrickSlots(ListBrick);
}

void Character::Result(bool Value) {
  if (Value) {
    if (Crown) Crown->setActive(true);
    fireAnimatorTrigger(AM.get(), vocab::anim::Victory);
    return;
  }
  fireAnimatorTrigger(AM.get(), vocab::anim::Shoot);
  // ShootHammer throws along the character's forward direction, so this turn also aims a later
  // throw at the building.
  if (Building) faceAtOwnHeight(transform(), Building->transform().position());
}

}  // namespace sw
