/*
 * Times two ways of filling a scene: parsing JSON text into 1,000 objects, and copying an already
 * loaded template of 300. The text is written in memory by nested string builders, then handed to
 * the scene or template loader once the component type is registered. Every brick refers to its
 * row, so settling references is part of both timings. Each loop checks its result and frees it
 * while the timer is paused.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/core/reflect.h"
#include "platform/data/scene_file.h"

namespace {

// The keys given to r.field are the ones brick() writes into the text, so a key renamed or added
// here has to change there too.
struct Brick : sw::Component {
  std::string codeColor;
  float mass = 0;
  sw::Vec3 size{1};
  sw::Ref<sw::GameObject> row;
  static void reflect(sw::Reflect<Brick>& r) {
    r.field("CodeColor", &Brick::codeColor)
        .field("Mass", &Brick::mass)
        .field("Size", &Brick::size)
        .field("Row", &Brick::row);
  }
};

void registerTypes() { sw::TypeRegistry::instance().add<Brick>("Brick"); }

std::string brick(const std::string& rowPath) {
  return R"js({"type": "Brick", "CodeColor": "RGBA(1.000, 0.500, 0.000, 1.000)", "Mass": 2.5, "Size": [1, 0.5, 2], "Row": ")js" +
         rowPath + R"("})";
}

// groups x rows x bricks objects plus their parents, every brick referring to its row.
std::string tree(const std::string& name, int rows, int bricksPerRow) {
  // The count is 1 + rows + rows x bricksPerRow: 9 rows of 10 make 100 objects, 13 rows of 22 make
  // 300. The fixed totals in the benchmarks depend on it.
  std::string text = R"({"name": ")" + name + R"(", "position": [0, 0, 0], "children": [)";
  for (int r = 0; r < rows; ++r) {
    // The path starts at the top-level object, as in /Group3/Row7, which keeps rows of the same
    // name in different groups apart.
    std::string rowName = "Row" + std::to_string(r), rowPath = "/" + name + "/" + rowName;
    text += std::string(r ? "," : "") + R"({"name": ")" + rowName + R"(", "position": [0, )" + std::to_string(r) +
            R"(, 0], "children": [)";
    // The comma goes before each brick but the first, since JSON allows none after the last.
    for (int b = 0; b < bricksPerRow; ++b)
      text += std::string(b ? "," : "") + R"({"name": "Brick)" + std::to_string(b) + R"(", "position": [)" +
              std::to_string(b) + R"(, 0, 0], "rotation": [0, 90, 0], "components": [)" + brick(rowPath) + "]}";
    text += "]}";
  }
  return text + "]}";
}

// 10 groups of 9 rows of 10 bricks: 1,000 objects.
std::string thousandObjectScene() {
  std::string text = R"({"objects": [)";
  for (int g = 0; g < 10; ++g) text += std::string(g ? "," : "") + tree("Group" + std::to_string(g), 9, 10);
  return text + "]}";
}

void BM_LoadSceneText1000Objects(benchmark::State& state) {
  registerTypes();
  const std::string text = thousandObjectScene();
  sw::AssetRegistry assets("unused");
  for (auto _ : state) {
    state.PauseTiming();
    auto scene = std::make_unique<sw::Scene>("bench");
    state.ResumeTiming();
    sw::loadSceneText(*scene, assets, text, "bench.json");
    state.PauseTiming();
    if (scene->objects().size() != 1000) state.SkipWithError("the scene did not load 1,000 objects");
    scene.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * 1000);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_LoadSceneText1000Objects)->Unit(benchmark::kMillisecond);

// A root with 13 rows of 22 bricks: 300 objects.
void BM_InstantiateTemplate300Objects(benchmark::State& state) {
  registerTypes();
  sw::AssetRegistry assets("unused");
  auto tmpl = sw::loadTemplateText(assets, tree("Wall", 13, 22), "templates/Wall.json");
  sw::Scene scene("bench");
  for (auto _ : state) {
    sw::GameObject* copy = scene.instantiate(*tmpl->root);
    state.PauseTiming();
    // Counted from 0, these are the last row and its last brick. Comparing with the copy's own
    // Row12 catches a reference that still points into the template.
    if (copy->find("Row12/Brick21")->getComponent<Brick>()->row.get() != copy->find("Row12"))
      state.SkipWithError("the copy's references do not point into the copy");
    scene.destroyImmediate(copy);
    scene.endFrame();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * 300);
}
BENCHMARK(BM_InstantiateTemplate300Objects)->Unit(benchmark::kMicrosecond);

}  // namespace
