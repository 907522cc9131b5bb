// Arbitrary bytes as a scene file: the loader may refuse them with a DataError, nothing else.
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/reflect.h"
#include "platform/data/scene_file.h"

namespace {

enum class Kind { Plain, Glass, Gold };

}  // namespace

// A specialization of a template from sw cannot be written inside the unnamed namespace, so that
// namespace closes here and reopens below. It must also come before Block::reflect names the Kind
// field. The names follow the enumerators' order.
template <>
struct sw::EnumNames<Kind> {
  static constexpr std::array names{"Plain", "Glass", "Gold"};
};

namespace {

// An element of Block's Route, so that a list of records is covered, with a reference and a
// further list inside each record.
struct Stop {
  sw::Vec3 at{0};
  sw::Ref<sw::GameObject> look;
  std::vector<float> times;
  static void reflect(sw::Reflect<Stop>& r) {
    r.field("At", &Stop::at).field("Look", &Stop::look).field("Times", &Stop::times);
  }
};

// One field of every kind the files carry.
struct Block : sw::Component {
  bool solid = false;
  int count = 0;
  float weight = 0;
  std::string label;
  sw::Vec2 size{0};
  sw::Vec3 offset{0};
  sw::Quat turn{1, 0, 0, 0};
  sw::Color tint;
  Kind kind = Kind::Plain;
  sw::Ref<sw::GameObject> buddy;
  std::vector<sw::Ref<sw::GameObject>> group;
  std::vector<Stop> route;
  sw::Asset<sw::Template> spawn;
  static void reflect(sw::Reflect<Block>& r) {
    r.field("Solid", &Block::solid)
        .field("Count", &Block::count)
        .field("Weight", &Block::weight)
        .field("Label", &Block::label)
        .field("Size", &Block::size)
        .field("Offset", &Block::offset)
        .field("Turn", &Block::turn)
        .field("Tint", &Block::tint)
        .field("Kind", &Block::kind)
        .field("Buddy", &Block::buddy)
        .field("Group", &Block::group)
        .field("Route", &Block::route)
        .field("Spawn", &Block::spawn);
  }
};

// References to a component type, single and in a list, where Block's own point at game objects.
struct Follower : sw::Component {
  sw::Ref<Block> leader;
  std::vector<sw::Ref<Block>> pack;
  static void reflect(sw::Reflect<Follower>& r) { r.field("Leader", &Follower::leader).field("Pack", &Follower::pack); }
};

sw::AssetRegistry* registry = nullptr;

}  // namespace

// libFuzzer calls this once before the first input, so the types are registered and the registry
// pointer is set by then.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  sw::TypeRegistry::instance().add<Block>("Block");
  sw::TypeRegistry::instance().add<Follower>("Follower");
  auto root = std::filesystem::temp_directory_path() / "sw_fuzz_scene_loader";
  std::filesystem::create_directories(root / "templates");
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // registry is made. Its references run both ways: the parent's Buddy to the child, the child's
  // Leader back to the parent.
  std::ofstream(root / "templates/Small.json")
      << R"({"name": "Small", "components": [{"type": "Block", "Buddy": "/Small/Part"}],
    "children": [{"name": "Part", "components": [{"type": "Block", "Label": "part"}, {"type": "Follower", "Leader": "/Small"}]}]})";
  // Static, since the pointer kept below is used by every later input.
  static sw::AssetRegistry assets(root.string());
  sw::addTemplateLoader(assets);
  registry = &assets;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  // A new scene for each input, while the registry is shared by them all.
  sw::Scene scene("fuzz");
  try {
    sw::loadSceneText(scene, *registry, text, "fuzz.json");
  } catch (const sw::DataError&) {
    return 0;
  }
  // What loaded must also save and dump.
  for (const sw::GameObject* root : scene.roots()) sw::saveObject(*root).dump();
  sw::dumpScene(scene).dump();
  return 0;
}
