#include "player/player_controller.h"

#include "flow/main_game.h"
#include "flow/vocabulary.h"
#include "platform/core/reflect.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/input/joystick.h"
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
}  // namespace

void PlayerController::reflect(Reflect<PlayerController>& r) { r.field("Speed", &PlayerController::Speed); }

void PlayerController::start() {
  GameObject* stick = scene().findWithTag(vocab::tag::Joystick);
  joystick_ = stick ? stick->getComponent<Joystick>() : nullptr;
  GameObject* game = scene().findWithTag(vocab::tag::MainGame);
  game_ = game ? game->getComponent<MainGame>() : nullptr;
  character_ = gameObject().getComponent<Character>();
  body_ = gameObject().getComponent<RigidBody>();
}

void PlayerController::update() {
  if (!character_) return;
  if (character_->StopMove) {
    if (drag_) {
      drag_ = false;
      character_->Move(false);
    }
    return;
  }
  if (!character_->IsCraft && !character_->IsBuild) {
    const float horizontal = joystick_ ? joystick_->horizontal() : 0.0f;
    const float vertical = joystick_ ? joystick_->vertical() : 0.0f;
    if (horizontal != 0.0f || vertical != 0.0f) {
      if (!firstDrag_) {
        if (game_) game_->ManageMenu();
        firstDrag_ = true;
      }
      drag_ = true;
      character_->Move(true);
      if (body_) body_->setAxisLocks(kUpright);
      transform().setForward(Vec3(horizontal, 0, vertical));
    } else {
      drag_ = false;
      character_->Move(false);
    }
  }
  if (drag_) {
    Move();
  } else if (body_) {
    body_->setFreezeRotation(true);
    body_->setVelocity(Vec3(0, scene().system<PhysicsSystem>().gravity().y, 0));
  }
}

void PlayerController::Move() {
  if (body_ && body_->isKinematic()) return;
  transform().setPosition(transform().position() + transform().forward() * (Speed * Time::smoothDeltaTime()));
  if (!body_) return;
  Vec3 velocity = body_->velocity();
  velocity.y = velocity.y <= kFallingBelow ? kRunningFall : 0.0f;
  body_->setVelocity(velocity);
}

}  // namespace sw
