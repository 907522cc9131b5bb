// A world scene read as the game opens it, with the game's own types, then assembled and played
// for a moment, headless. The first byte chooses the stored progress (bits 0-1 the level, bit 2
// the world), the rest is the scene file. It must be refused with a data error naming the file,
// or give a level with all its characters and its site that runs without fault. Mutations work
// on the scene's JSON, so most of them give another valid scene rather than broken text.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/registration.h"
#include "flow/level_check.h"
#include "flow/main_game.h"
#include "platform/audio/audio_device.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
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

namespace {

using Json = nlohmann::json;

void collect(Json& node, std::vector<Json*>& nodes) {
  nodes.push_back(&node);
  if (node.is_structured())
    for (Json& child : node) collect(child, nodes);
}

// The level configuration, where half of the changes go: the rest of a scene is mostly placement.
Json* controller(Json& scene) {
  if (!scene.is_object() || !scene.contains("objects") || !scene["objects"].is_array()) return nullptr;
  for (Json& object : scene["objects"])
    if (object.is_object() && object.contains("components") && object["components"].is_array())
      for (Json& component : object["components"])
        if (component.is_object() && component.value("type", Json()) == "MainGame") return &component;
  return nullptr;
}

// One change to one node of the scene: an entry dropped, doubled or swapped, a value replaced by
// another of the file (a path, a template, a number) or by null, a number nudged.
void mutate(Json& scene, std::minstd_rand& random) {
  std::vector<Json*> nodes, configuration;
  collect(scene, nodes);
  if (Json* game = controller(scene)) collect(*game, configuration);
  const std::vector<Json*>& pool = !configuration.empty() && random() % 2 ? configuration : nodes;
  Json& node = *pool[random() % pool.size()];
  const Json other = *nodes[random() % nodes.size()];
  switch (random() % 6) {
    case 0:
      if (node.is_array() && !node.empty()) node.erase(random() % node.size());
      if (node.is_object() && !node.empty()) node.erase(std::next(node.begin(), random() % node.size()).key());
      break;
    case 1:
      if (node.is_array() && !node.empty()) node.push_back(node[random() % node.size()]);
      break;
    case 2:
      if (node.is_array() && node.size() > 1) std::swap(node[random() % node.size()], node[random() % node.size()]);
      break;
    case 3: node = other; break;
    case 4: node = nullptr; break;
    default:
      if (node.is_number()) {
        const double v = node.get<double>();
        const double choices[] = {v + 1, v - 1, 0, -1, v * 2, 1e6};
        node = choices[random() % std::size(choices)];
      } else if (node.is_boolean()) {
        node = !node.get<bool>();
      }
  }
}

}  // namespace

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned int seed) {
  std::minstd_rand random(seed);
  Json scene = size > 1 ? Json::parse(data + 1, data + size, nullptr, false) : Json();
  if (scene.is_discarded() || !scene.is_structured() || random() % 8 == 0) return LLVMFuzzerMutate(data, size, maxSize);
  for (unsigned changes = 1 + random() % 3; changes > 0; --changes) mutate(scene, random);
  const std::uint8_t progress = random() % 4 == 0 ? static_cast<std::uint8_t>(random()) : data[0];
  const std::string text = scene.dump(-1, ' ', false, Json::error_handler_t::replace);
  if (text.size() + 1 > maxSize) return LLVMFuzzerMutate(data, size, maxSize);
  data[0] = progress;
  std::memcpy(data + 1, text.data(), text.size());
  return text.size() + 1;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The game's warnings about odd levels (agents off the mesh) would cost more than the runs.
  sw::log::setLevel(sw::log::Level::Error);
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
