#pragma once
// A bare scene with the game's types, a game controller, a joystick fed by the test, and a
// player character assembled in code the way its template builds it.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "flow/main_game.h"
#include "platform/animation/controller.h"
#include "platform/audio/audio_device.h"
#include "platform/core/engine.h"
#include "platform/input/move_input.h"
#include "platform/storage/preference_store.h"
#include "player/character.h"
#include "player/player_controller.h"

namespace sw::test {

class PlayerFixture : public ::testing::Test {
protected:
  PlayerFixture();
  ~PlayerFixture() override;

  Scene& scene() { return *engine_.scene(); }
  // One frame with the joystick at the given axes.
  void frame(Vec2 axes = Vec2(0));
  void runFor(double seconds, Vec2 axes = Vec2(0));

  // Animator parameters of the character templates.
  static std::shared_ptr<const ControllerDefinition> characterController();

  // The player character on layer 9 with `slots` hidden brick slots; started after one frame.
  Character* makePlayer(const Vec3& position, int slots, bool gravity = true);
  // A stone of the given colour code on a layer, at a position.
  GameObject* makeStone(const Vec3& position, const std::string& code, int layer);
  // A ground slab under the origin.
  void makeGround();

  std::filesystem::path storePath_;
  PreferenceStore store_;
  MoveInput input_;
  Vec2 axes_{0};
  Engine engine_;
  MainGame* game_ = nullptr;
  GameObject* menu_ = nullptr;
};

}  // namespace sw::test
