#include "player/player_controller.h"

#include "game_base/level_context.h"
#include "game_base/vocabulary.h"
#include "platform/core/reflect.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/input/joystick.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/capsule_sweep.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigid_body.h"
#include "player/character.h"

namespace sw {

namespace {
// Running keeps a falling body falling at a fixed speed and never lets it rise.
constexpr float kFallingBelow = -0.02f;
constexpr float kRunningFall = -9.81f;
// Running turns the body freely about the vertical axis only.
constexpr AxisLocks kUpright{false, false, false, true, false, true};
// Further below the last place it stood than this, the character has left the world.
constexpr float kFallenOff = 3.0f;
// How close under its feet the ground must be for a place to count as standing.
constexpr float kStandingGap = 0.1f;

// The site is bumped into on purpose (that is how a delivery starts); everything else solid stops.
bool blocksRunning(const Collider& collider) { return !collider.gameObject().compareTag(vocab::tag::Building); }
}  // namespace

void PlayerController::reflect(Reflect<PlayerController>& r) {
  r.field("RB", &PlayerController::RB)
      .field("Speed", &PlayerController::Speed)
      .field("Drag", &PlayerController::Drag)
      .field("FirstDrag", &PlayerController::FirstDrag)
      .field("Joystick", &PlayerController::Joystick)
      .field("Character", &PlayerController::Character)
      .field("MG", &PlayerController::MG);
}

void PlayerController::start() {
  GameObject* stick = scene().findWithTag(vocab::tag::Joystick);
  Joystick = stick ? stick->getComponent<sw::Joystick>() : nullptr;
  MG = levelContext(scene());
  Character = gameObject().getComponent<sw::Character>();
  RB = gameObject().getComponent<RigidBody>();
  capsule_ = gameObject().getComponent<CapsuleCollider>();
  lastSafe_ = transform().position();
}

void PlayerController::update() {
  if (!Character) return;
  keepOnTheWorld();
  if (Character->StopMove) {
    if (Drag) {
      Drag = false;
      Character->Move(false);
    }
    return;
  }
  if (!Character->IsCraft && !Character->IsBuild) {
    const float horizontal = Joystick ? Joystick->horizontal() : 0.0f;
    const float vertical = Joystick ? Joystick->vertical() : 0.0f;
    if (horizontal != 0.0f || vertical != 0.0f) {
      if (!FirstDrag) {
        if (MG) MG->ManageMenu();
        FirstDrag = true;
      }
      Drag = true;
      Character->Move(true);
      if (RB) RB->setAxisLocks(kUpright);
      transform().setForward(Vec3(horizontal, 0, vertical));
    } else {
      Drag = false;
      Character->Move(false);
    }
  }
  if (Drag) {
    Move();
  } else if (RB) {
    RB->setFreezeRotation(true);
    RB->setVelocity(Vec3(0, scene().system<PhysicsSystem>().gravity().y, 0));
  }
}

void PlayerController::keepOnTheWorld() {
  if (!RB || RB->isKinematic()) return;
  const Vec3 position = transform().position();
  if (position.y < lastSafe_.y - kFallenOff) {
    transform().setPosition(lastSafe_);
    RB->setVelocity(Vec3(0));
  } else if (capsule_ && capsule_->enabled() && standsOnStatic(scene(), *capsule_.get(), kStandingGap)) {
    lastSafe_ = position;
  }
}

void PlayerController::Move() {
  if (RB && RB->isKinematic()) return;
  const Vec3 step = transform().forward() * (Speed * Time::smoothDeltaTime());
  transform().setPosition(capsule_ && capsule_->enabled() ? sweptPosition(scene(), *capsule_.get(), step, blocksRunning)
                                                          : transform().position() + step);
  if (!RB) return;
  Vec3 velocity = RB->velocity();
  velocity.y = velocity.y <= kFallingBelow ? kRunningFall : 0.0f;
  RB->setVelocity(velocity);
}

}  // namespace sw
