#include "tools/brick_layout/brick_layout.h"

#include "building/brick_layout_tool.h"
#include "building/building.h"
#include "game_base/vocabulary.h"

namespace sw::brick_layout {

namespace {

constexpr double kStep = 0.02;     // one physics step per frame, so the query sees placed colliders
constexpr int kMaxPasses = 10000;  // a piece whose collider is no box would be wrapped forever

// Colliders do not run while editing; the pieces' colliders are switched on for the query by
// reactivating the layout outside edit mode. Nothing else of the model runs.
void enterPieces(Scene& scene, GameObject& layout) {
  scene.setEditMode(false);
  layout.setActive(false);
  layout.setActive(true);
  scene.setEditMode(true);
}

}  // namespace

Json layOut(Engine& engine, const GameObject& model, std::string& error) {
  Scene& scene = *engine.scene();
  GameObject* copy = scene.instantiate(model);
  auto* building = copy->getComponent<Building>();
  GameObject* layout = copy->find("Layout");
  Test* tool = layout ? layout->getComponent<Test>() : nullptr;
  if (!building || !tool) {
    error = !building ? "the model's root has no Building component"
                      : "the model has no \"Layout\" child with a Test component";
    return nullptr;
  }
  enterPieces(scene, *layout);
  engine.frame(kStep);

  tool->Testing = true;
  std::size_t before;
  int passes = 0;
  do {
    before = tool->ListBricks.size();
    engine.frame(kStep);
  } while (tool->ListBricks.size() != before && ++passes < kMaxPasses);
  tool->Testing = false;
  if (passes == kMaxPasses) {
    error = "the layout never settled: a piece inside the query box has a collider that is not a box";
    return nullptr;
  }

  // References in a file are name paths, so each brick takes its laying index in its name.
  building->ListBricks = tool->ListBricks;
  for (std::size_t i = 0; i < building->ListBricks.size(); ++i)
    if (GameObject* brick = building->ListBricks[i].get()) {
      brick->setName(std::string(vocab::BricksName) + " " + std::to_string(i));
      brick->setActive(false);
    }
  return saveObject(*copy);
}

}  // namespace sw::brick_layout
