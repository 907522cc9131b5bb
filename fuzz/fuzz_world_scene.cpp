// A world scene read as the game opens it, with the game's own types, then assembled and played
// for a moment, headless. The first byte chooses the stored progress (bits 0-1 the level, bit 2
// the world), the rest is the scene file. It must be refused with a data error naming the file,
// or give a level with all its characters and its site that runs without fault.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/registration.h"
#include "flow/level_check.h"
#include "flow/main_game.h"
#include "platform/audio/audio_device.h"
#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/data/scene_file.h"
#include "platform/input/move_input.h"
#include "platform/render/null_renderer.h"
#include "platform/storage/preference_store.h"
#include "source_assets.h"

namespace {

const std::string kFile = "scenes/World1.json";

struct Services {
  sw::AssetRegistry assets{SW_ASSET_DIR};
  sw::AudioDevice audio{sw::AudioSettings{true}};
  sw::NullRenderer renderer;
  sw::MoveInput input{sw::FloatingJoystick::Settings{}};
};
Services* services = nullptr;

[[noreturn]] void finding(const std::string& what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  sw::app::registerComponentTypes();
  static Services shared;
  sw::app::addAssetLoaders(shared.assets);
  services = &shared;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  sw::Random::seed(1);
  sw::PreferenceStore store(":memory:");
  store.setInt("World", (data[0] >> 2) & 1);
  store.setInt("Level", data[0] & 3);
  sw::Engine engine;
  engine.provide(&store);
  engine.provide(&services->audio);
  engine.provide(&services->input);
  engine.provide<sw::Renderer>(&services->renderer);
  engine.setScene(std::make_unique<sw::Scene>("World1"));
  try {
    sw::loadSceneText(*engine.scene(), services->assets, text, kFile, sw::refuseUnplayableWorld);
  } catch (const sw::DataError& e) {
    // The scene's own problems name the scene; a template it names may be at fault itself.
    const std::string message = e.what();
    if (message.find(".json: ") == std::string::npos) finding("a refusal that names no file: " + message);
    engine.setScene(nullptr);
    return 0;
  }

  sw::GameObject* object = engine.scene()->findWithTag("MainGame");
  sw::MainGame* game = object ? object->getComponent<sw::MainGame>() : nullptr;
  if (!game) finding("a world scene without its controller was accepted");
  const auto characters = static_cast<std::size_t>(game->numberOfCompetitors());
  if (game->ListCompetitors.size() != characters || !game->DefaultBuilding)
    finding("the level was assembled with " + std::to_string(game->ListCompetitors.size()) + " of " +
            std::to_string(characters) + " characters" + (game->DefaultBuilding ? "" : " and no site"));
  // The race starts as at the player's first drag, and runs a moment.
  engine.frame(1.0 / 60);
  if (engine.scene()) game->ManageMenu();
  for (int frame = 0; frame < 30 && engine.scene(); ++frame) engine.frame(1.0 / 60);
  engine.setScene(nullptr);
  return 0;
}
