// Per-frame dispatch over many components, and copying a template of a few hundred objects.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/core/engine.h"
#include "platform/core/reflect.h"

namespace sw {
namespace {

class Spinner : public Component {
public:
  float Speed = 90;
  float angle = 0;
  static void reflect(Reflect<Spinner>& r) { r.field("Speed", &Spinner::Speed); }

protected:
  void update() override { angle += Speed * Time::deltaTime(); }
};

// A few fields of each kind a copy handles, with a reference into the copied subtree.
class Brick : public Component {
public:
  int Hits = 3;
  Vec3 Offset{1, 2, 3};
  Color Tint{1, 0.5f, 0, 1};
  std::string Code = "RGBA(1.000, 0.500, 0.000, 1.000)";
  Ref<GameObject> Owner;
  static void reflect(Reflect<Brick>& r) {
    r.field("Hits", &Brick::Hits).field("Offset", &Brick::Offset).field("Tint", &Brick::Tint);
    r.field("Code", &Brick::Code).field("Owner", &Brick::Owner);
  }
};

void registerTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  TypeRegistry::instance().add<Spinner>("Bench.Spinner");
  TypeRegistry::instance().add<Brick>("Bench.Brick");
}

void BM_FrameDispatch(benchmark::State& state) {
  registerTypes();
  const auto count = static_cast<int>(state.range(0));
  Engine engine;
  engine.setScene(std::make_unique<Scene>("Bench"));
  Scene& scene = *engine.scene();
  for (int i = 0; i < count; ++i) scene.createObject("Spinner")->addComponent<Spinner>();
  engine.frame(1.0 / 60);  // runs the starts
  for (auto _ : state) engine.frame(1.0 / 60);
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FrameDispatch)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Root, 23 children, 12 grandchildren each: 300 objects, every one with a Brick owned by the root.
void BM_CopyTemplate(benchmark::State& state) {
  registerTypes();
  Scene templates("Templates");
  templates.setInert(true);
  GameObject* root = templates.createObject("Root");
  auto addBrick = [&](GameObject* o) { o->addComponent<Brick>()->Owner = root; };
  addBrick(root);
  for (int c = 0; c < 23; ++c) {
    GameObject* child = templates.createObject("Child", root);
    addBrick(child);
    for (int g = 0; g < 12; ++g) addBrick(templates.createObject("Grandchild", child));
  }

  Engine engine;
  engine.setScene(std::make_unique<Scene>("Bench"));
  Scene& scene = *engine.scene();
  for (auto _ : state) {
    GameObject* copy = scene.instantiate(*root);
    benchmark::DoNotOptimize(copy);
    scene.destroyImmediate(copy);
    scene.endFrame();  // the end-of-frame compaction of the freed slots belongs to the cost
  }
  state.SetItemsProcessed(state.iterations() * 300);
}
BENCHMARK(BM_CopyTemplate)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sw
