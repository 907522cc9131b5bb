#pragma once
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace sw {

class Character;
class Joystick;
class MainGame;
class RigidBody;

// Steers the player character from the joystick's two axes.
class PlayerController : public Component {
public:
  float Speed = 6.0f;

  static void reflect(Reflect<PlayerController>& r);

  // One frame of forward motion along the facing, at Speed, outside the physics body.
  void Move();

protected:
  void start() override;
  void update() override;

private:
  Ref<RigidBody> RB;
  bool Drag = false;
  bool FirstDrag = false;
  Ref<sw::Joystick> Joystick;
  Ref<sw::Character> Character;
  Ref<MainGame> MG;
};

// The on-screen control's own component; it has no behaviour of its own.
class CommonOnScreenControl : public Component {
public:
  static void reflect(Reflect<CommonOnScreenControl>&) {}
};

}  // namespace sw
