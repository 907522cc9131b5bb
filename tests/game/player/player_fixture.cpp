/*
 * Builds a small running game in code: an engine with a preference store and a scripted joystick,
 * and a scene with the game controller, menu and joystick objects. The constructor runs no frame,
 * so a test first adds the ground, stones or player it needs. After that frame steps input and
 * engine together, runFor repeats it, and axes_ carries the test's stick position into the input.
 */
#include "player_fixture.h"

#include <unistd.h>

#include "app/registration.h"
#include "game_base/vocabulary.h"
#include "platform/animation/animator.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/input/joystick.h"
#include "platform/navigation/nav_agent.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/mesh_holder.h"
#include "platform/render/mesh_renderer.h"
#include "resources/stone.h"

namespace sw::test {

namespace {
// The process id keeps parallel test processes apart, the test name the tests within one process.
// current_test_info is null outside a running test, so call this only while one runs.
std::filesystem::path uniqueStorePath() {
  return std::filesystem::temp_directory_path() /
         ("sw_player_test_" + std::to_string(::getpid()) + "_" +
          ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".db");
}
}  // namespace

PlayerFixture::PlayerFixture() : storePath_(uniqueStorePath()), store_(storePath_.string()), input_({}) {
  app::registerComponentTypes();
  // Reads axes_ afresh on each call, so a later change by frame is picked up.
  input_.setAutopilot([this] { return axes_; });
  engine_.provide(&store_);
  engine_.provide(&input_);
  engine_.setScene(std::make_unique<Scene>("T"));

  GameObject* game = scene().createObject("Game");
  game->setTag(vocab::tag::MainGame);
  game_ = game->addComponent<MainGame>();
  menu_ = scene().createObject("Menu");
  game_->PanelMenu = menu_;
  scene().createObject("Joystick")->setTag(vocab::tag::Joystick);
  scene().findWithTag(vocab::tag::Joystick)->addComponent<Joystick>();
}

PlayerFixture::~PlayerFixture() {
  engine_.setScene(nullptr);
  std::error_code ignored;
  // With the error_code overload a failed removal does not throw out of the destructor.
  std::filesystem::remove(storePath_, ignored);
}

void PlayerFixture::frame(Vec2 axes) {
  axes_ = axes;
  input_.update();
  engine_.frame(1.0 / 60);
}

void PlayerFixture::runFor(double seconds, Vec2 axes) {
  // Sums of 1/60 can land a hair below the end; the 1e-9 margin keeps that from adding a frame.
  // Zero or negative seconds run none.
  for (double end = Time::time() + seconds; Time::time() < end - 1e-9;) frame(axes);
}

// Built once and shared as const by every player. It has one looping state and adds no
// transitions.
std::shared_ptr<const ControllerDefinition> PlayerFixture::characterController() {
  static const std::shared_ptr<const ControllerDefinition> definition = [] {
    auto d = std::make_shared<ControllerDefinition>();
    d->name = "Character";
    for (const char* flag : {vocab::anim::Run, vocab::anim::Build})
      d->parameters.push_back({flag, ParameterType::Bool, false});
    for (const char* trigger : {vocab::anim::Rock, vocab::anim::Victory, vocab::anim::Shoot, vocab::anim::Lose})
      d->parameters.push_back({trigger, ParameterType::Trigger, false});
    auto idle = std::make_shared<Clip>();
    idle->name = "Idle";
    idle->loop = true;
    d->states.push_back({"Idle", idle, 1});
    return d;
  }();
  return definition;
}

Character* PlayerFixture::makePlayer(const Vec3& position, int slots, bool gravity) {
  GameObject* object = scene().createObject("Player");
  object->setLayer(vocab::layer::Player);
  object->transform().setPosition(position);
  auto* body = object->addComponent<RigidBody>();
  body->setUseGravity(gravity);
  auto* capsule = object->addComponent<CapsuleCollider>();
  capsule->setRadius(0.4f);
  capsule->setHeight(1.8f);
  // Half the height of 1.8, which puts the capsule's lower end at the object's position.
  capsule->setCenter(Vec3(0, 0.9f, 0));
  object->addComponent<Animator>()->setController(characterController());
  object->addComponent<AudioSourceComponent>();
  object->addComponent<NavAgent>()->setEnabled(false);
  auto* character = object->addComponent<Character>();
  object->addComponent<PlayerController>();
  GameObject* bag = scene().createObject("Bag", object);
  for (int i = 0; i < slots; ++i) {
    GameObject* slot = scene().createObject("Slot" + std::to_string(i), bag);
    slot->addComponent<MeshHolder>();
    slot->addComponent<MeshRenderer>();
    slot->setActive(false);
    character->ListBrick.push_back(slot);
  }
  character->CarryBag = bag;
  character->CarryBagWithRig = object;
  character->CarryBagWithoutRig = scene().createObject("Hand", object);
  game_->ListCompetitors.push_back(object);
  // The first frame after assembly comes last, so the components start with their slots, bags and
  // competitor entry already in place. It also returns the stick to zero.
  frame();
  return character;
}

// Runs no frame itself, so the colour code is set before the stone's first one.
GameObject* PlayerFixture::makeStone(const Vec3& position, const std::string& code, int layer) {
  GameObject* object = scene().createObject("Stone");
  object->setLayer(layer);
  object->transform().setPosition(position);
  object->addComponent<MeshHolder>()->Shape = MeshShape::Rock;
  object->addComponent<MeshRenderer>();
  object->addComponent<BoxCollider>();
  object->addComponent<Stone>()->CodeColor = code;
  return object;
}

void PlayerFixture::makeGround() {
  GameObject* ground = scene().createObject("Ground");
  // The slab is 1 thick, so a centre at -0.5 puts its top at y = 0.
  ground->transform().setPosition(Vec3(0, -0.5f, 0));
  ground->addComponent<BoxCollider>()->setSize(Vec3(200, 1, 200));
}

}  // namespace sw::test
