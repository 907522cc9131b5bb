// Knocked over with a load, or shoved empty-handed: the competitor's two interruptions.
#include "camera/main_camera.h"
#include "competitors/competitors.h"
#include "game_base/vocabulary.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigid_body.h"
#include "player/carrier.h"

namespace sw {

namespace {
constexpr float kLooseBrickMass = 0.01f;
constexpr float kThrowStrength = 10;
constexpr float kLooseBrickSpin = 10;  // radians per second
constexpr float kLooseBrickDrop = 0.2f;
constexpr float kLooseColliderSeconds = 3;
constexpr float kLooseBrickSeconds = 5;
constexpr float kShove = 5;
constexpr float kDrunkDrag = 1;
constexpr AxisLocks kAllLocked{true, true, true, true, true, true};
}  // namespace

// The load count alone decides the reaction; each branch has its own guards and may ignore the
// knock.
void Competitors::KnockedOver(GameObject* By) {
  if (LengthListBrick >= 1)
    Fall();
  else
    Drunk(By);
}

void Competitors::Fall() {
  // A competitor already down is skipped, so one fall cannot be counted twice before GettingUP()
  // clears IsDroppOff.
  if (IsBuild || IsCraft || IsDroppOff) return;
  Move(false);
  LengthListBrick = 0;
  LengthCraft = 0;
  ++LengthOfFall;
  // Has to follow the increment: ManageLengthCraft() reads LengthOfFall, and a count above 1 cuts
  // a High competitor's allowance to 1.
  if (LengthOfFall == 2) ManageLengthCraft();
  IsCraft = false;
  IsBuild = false;
  GoToBuilding = false;
  IsDroppOff = true;
  gameObject().setTag(vocab::tag::Empty);
  if (MG) {
    MG->ManageHaptic(Haptic::Light);
    MG->ManageSoundEffect(AS.get(), ClipFall.get());
  }
  fireAnimatorTrigger(AM.get(), Random::range(0, 2) == 0 ? vocab::anim::Fall01 : vocab::anim::Fall02);
  // Only the first slot is looked at: if it is hidden, nothing is thrown.
  if (!ListBrick.empty() && ListBrick.front() && ListBrick.front()->activeInHierarchy()) ThrowBricks();
  if (GameObject* camera = scene().findWithTag(vocab::tag::MainCamera))
    if (auto* follow = camera->getComponent<MainCamera>()) follow->ShakeCamera();
  StopMove = true;
}

// Throws copies of the carried bricks and hides the slots themselves, which stay in ListBrick.
void Competitors::ThrowBricks() {
  static const Vec3 kAxes[] = {Vec3(1, 0, 0), Vec3(-1, 0, 0), Vec3(0, 1, 0), Vec3(0, -1, 0)};
  const Vec3 centre = transform().position();
  for (std::size_t i = 0; i < ListBrick.size(); ++i) {
    GameObject* slot = ListBrick[i].get();
    if (!slot) continue;
    // Two slots in one place are one brick.
    const bool sameAsPrevious =
        i > 0 && ListBrick[i - 1] &&
        approxEqual(slot->transform().localPosition(), ListBrick[i - 1]->transform().localPosition());
    if (!sameAsPrevious) {
      const float x = Random::range(-0.5f, 0.5f);
      const float z = Random::range(-0.25f, 0.25f);
      GameObject* loose = scene().instantiate(*slot, slot->transform().position() + Vec3(x, 0, z), Quat(1, 0, 0, 0));
      loose->setLayer(vocab::layer::LooseBrick);
      auto* body = loose->addComponent<RigidBody>();
      body->setMass(kLooseBrickMass);
      body->addExplosionForce(kThrowStrength, centre, 0, 0, ForceMode::Force);
      // Picks one of the four axes; the upper bound of the integer range is exclusive.
      body->setSpin(kAxes[Random::range(0, 4)] * kLooseBrickSpin);
      body->addForce(Vec3(0, -kLooseBrickDrop, 0), ForceMode::Impulse);
      // The collider goes after 3 seconds and the brick after 5, so for its last two seconds it
      // touches nothing.
      scene().destroy(loose->addComponent<BoxCollider>(), kLooseColliderSeconds);
      scene().destroy(loose, kLooseBrickSeconds);
    }
    // Also reached for a slot skipped as a duplicate, so that it does not stay visible.
    slot->setActive(false);
  }
}

// Ends what Fall() began. The flags are cleared before ManageCraft() picks the next destination,
// and a call without a fall does nothing.
void Competitors::GettingUP() {
  if (!IsDroppOff) return;
  IsDroppOff = false;
  StopMove = false;
  Move(true);
  ManageCraft();
}

// Without a Point the competitor still stops and loses its trip count, but is neither turned nor
// pushed.
void Competitors::Drunk(GameObject* Point) {
  if (IsDrunk || IsBuild || IsCraft || IsDroppOff) return;
  Move(false);
  LengthCraft = 0;
  LengthListBrick = 0;
  gameObject().setTag(vocab::tag::Empty);
  if (Point) faceAtOwnHeight(transform(), Point->transform().position());
  if (auto* body = gameObject().getComponent<RigidBody>()) {
    body->setAxisLocks(AxisLocks{});
    // The position has to be free for the shove to move the body, while the locked rotation keeps
    // it from tipping over.
    body->setAxisLocks(AxisLocks::fixedRotation());
    body->setDrag(kDrunkDrag);
    // The push follows the way Point is facing, not the line from Point to the competitor.
    if (Point) body->addForce(Point->transform().forward() * kShove, ForceMode::Impulse);
  }
  fireAnimatorTrigger(AM.get(), vocab::anim::DrunkIdleVariation);
  ++LengthOfDrunk;
  IsDrunk = true;
  GoToBuilding = false;
  StopMove = true;
}

// Undoes the physics changes of Drunk(): drag returns to 0 and all six axes are locked again, so
// the body stops sliding before the competitor is sent on.
void Competitors::AfterDrunk() {
  if (!IsDrunk) return;
  if (auto* body = gameObject().getComponent<RigidBody>()) {
    body->setDrag(0);
    body->setAxisLocks(kAllLocked);
  }
  IsDrunk = false;
  StopMove = false;
  Move(true);
  ManageCraft();
}

}  // namespace sw
