#pragma once
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace sw {

class CapsuleCollider;
class Character;
class Joystick;
class LevelContext;
class RigidBody;

// Steers the player character from the joystick's two axes.
class PlayerController : public Component {
public:
  float Speed = 6.0f;

  static void reflect(Reflect<PlayerController>& r);

  // One frame of forward motion along the facing, at Speed, outside the physics body but never
  // through the level's walls.
  void Move();

protected:
  void start() override;
  void update() override;

private:
  // Puts a character that has fallen off the world back where it last stood.
  void keepOnTheWorld();

  Ref<RigidBody> RB;  // the character's physics body
  bool Drag = false;
  bool FirstDrag = false;
  Ref<sw::Joystick> Joystick;
  Ref<sw::Character> Character;
  Ref<LevelContext> MG;           // the level's context, told of the first move
  Ref<CapsuleCollider> capsule_;  // gone once the result run starts
  // Where the character last stood on something, to come back to should it ever fall off.
  Vec3 lastSafe_{0};
};

// The on-screen control's own component; it has no behaviour of its own.
class CommonOnScreenControl : public Component {
public:
  static void reflect(Reflect<CommonOnScreenControl>&) {}
};

}  // namespace sw
