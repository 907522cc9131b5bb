#pragma once
#include "platform/core/engine.h"

namespace sw {
class MainGame;
}

namespace sw::app {

// The built-in player: steers only through the joystick's two axes, as a person would —
// towards the nearest stone of its colour while its bag has room for another stone's bricks,
// to the site once it is full (or nothing is left to crack, or it carries the building's last
// bricks). When it makes no headway it sidesteps for a moment, as a person would walk round
// whatever is in the way. It walks to its stones along the navigation mesh, round buildings, and
// round the groups of the other colours' stones.
class AutoPlayer {
public:
  explicit AutoPlayer(Engine& engine) : engine_(engine) {}
  Vec2 axes();

private:
  Vec2 steerTowards(const Vec3& from, const Vec3& to);
  Vec3 wayTowards(const Vec3& from, const Vec3& to);
  MainGame* game();

  Engine& engine_;
  const Scene* scene_ = nullptr;  // the scene game_ was looked up in
  Ref<MainGame> game_;
  Vec3 checkpoint_{0};
  double checkpointTime_ = -1;
  double sidestepUntil_ = -1;
  float sidestepSign_ = 1;
  int blockedTimes_ = 0;  // sidesteps since the last headway
};

}  // namespace sw::app
