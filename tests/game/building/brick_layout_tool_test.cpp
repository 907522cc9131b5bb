// The brick layout tool: the Test component's wrapping pass and the template it leads to.
#include "building/brick_layout_tool.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <set>

#include "app/registration.h"
#include "approx.h"
#include "building/building.h"
#include "platform/navigation/nav_obstacle.h"
#include "platform/physics/box_collider.h"
#include "platform/render/mesh_holder.h"
#include "platform/render/null_renderer.h"
#include "platform/render/render_system.h"
#include "source_assets.h"
#include "tools/brick_layout/brick_layout.h"

namespace sw {
namespace {

// Each test starts with one tool object that carries the wrapping component, set up with the
// shipped brick template and a query region. A test adds pieces under the tool, calls
// startEditing(), then either sets Testing and runs a frame or calls SetMesh() directly. The two
// template tests at the end use the asset registry and leave the tool alone.
class LayoutTest : public ::testing::Test {
protected:
  void SetUp() override {
    app::registerComponentTypes();
    app::addAssetLoaders(assets);
    engine.setScene(std::make_unique<Scene>("Layout"));
    scene = engine.scene();
    tool = scene->createObject("Layout");
    // The tool stands off the origin so that local and world positions differ. A piece at local
    // (1, 1, 1) is at world (3, 1, 1), and a mix-up of the two spaces shows in the checks.
    tool->transform().setLocalPosition(Vec3(2, 0, 0));
    test = tool->addComponent<sw::Test>();
    test->Prefab =
        Asset<Template>(assets.get<Template>("templates/buildings/Brick.json"), "templates/buildings/Brick.json");
    test->SizeColliderTest = Vec3(3);
    test->OffSet = Vec3(0, 1, 0);
  }

  // Pieces are direct children of the tool, so their positions are relative to it. The collider is
  // what the tool's query can find; the mesh holder makes the piece something to draw.
  GameObject* piece(const std::string& name, const Vec3& localPosition, const Vec3& localScale) {
    GameObject* p = scene->createObject(name, tool);
    p->transform().setLocalPosition(localPosition);
    p->transform().setLocalScale(localScale);
    p->addComponent<MeshHolder>();
    p->addComponent<BoxCollider>();
    return p;
  }

  // Colliders run only outside edit mode: the pieces enter physics first, then editing starts.
  void startEditing() {
    engine.frame(0.02);
    scene->setEditMode(true);
  }

  // Declared before the engine and so destroyed after it: members go in reverse order, and the
  // scene is gone before the registry that loaded its templates.
  AssetRegistry assets{SW_ASSET_DIR};
  Engine engine;
  // These three pointers are borrowed. The scene belongs to the engine, and the tool and its
  // component belong to the scene, so none of them may be deleted here.
  Scene* scene = nullptr;
  GameObject* tool = nullptr;
  sw::Test* test = nullptr;
};

// A spans x from -0.25 to 0.25 and B from 0.25 to 0.75, so the two pieces share a face and must
// still become two separate bricks.
TEST_F(LayoutTest, TwoPiecesBecomeTwoBricksOnceInEditMode) {
  GameObject* a = piece("A", Vec3(0, 0.15f, 0), Vec3(0.5f, 0.3f, 0.5f));
  GameObject* b = piece("B", Vec3(0.5f, 0.15f, 0), Vec3(0.5f, 0.3f, 0.5f));
  piece("Far", Vec3(20, 0, 0), Vec3(1));  // outside the query box
  startEditing();
  test->Testing = true;
  engine.frame(0.02);

  ASSERT_EQ(test->ListBricks.size(), 2u);
  const GameObject* pieces[] = {a, b};
  // The bricks are expected in the order the pieces were created. Each piece is moved under its
  // brick, not copied, which is why the pointers a and b can still be compared after the pass.
  for (std::size_t i = 0; i < 2; ++i) {
    GameObject* brick = test->ListBricks[i].get();
    ASSERT_NE(brick, nullptr);
    EXPECT_EQ(brick->name(), "Bricks");
    EXPECT_EQ(brick->parent(), tool);
    EXPECT_NE(brick->getComponent<Bricks>(), nullptr);
    ASSERT_EQ(brick->children().size(), 1u);
    EXPECT_EQ(brick->child(0), pieces[i]);
    EXPECT_EQ(pieces[i]->name(), "Mesh");
    EXPECT_NE(pieces[i]->getComponent<Animator>(), nullptr);
    // The piece loses its collider once it is wrapped, while the unwrapped Far piece stays a
    // direct child of the tool.
    EXPECT_EQ(pieces[i]->getComponent<BoxCollider>(), nullptr);
  }
  EXPECT_EQ(scene->find("/Layout/Far")->parent(), tool);

  // A second frame must not wrap anything again: the list stays at two, with no brick made around
  // an existing brick.
  engine.frame(0.02);
  EXPECT_EQ(test->ListBricks.size(), 2u);
}

TEST_F(LayoutTest, BrickTakesThePlaceAndScaleOfThePieceLessAMargin) {
  GameObject* p = piece("Tall", Vec3(1, 1, 1), Vec3(1, 2, 1));
  startEditing();
  // Called directly, without Testing and without another frame, so the checks see the result of
  // exactly one pass.
  test->SetMesh();

  ASSERT_EQ(test->ListBricks.size(), 1u);
  GameObject* brick = test->ListBricks[0].get();
  // The margin is 0.05 on each axis: a piece of (1, 2, 1) gives a brick of (0.95, 1.95, 0.95). The
  // brick takes over the scale and place, and the piece is reset to scale 1 at the brick's origin,
  // so it is drawn at the brick's reduced size.
  EXPECT_THAT(brick->transform().localScale(), ApproxEq(Vec3(0.95f, 1.95f, 0.95f)));
  EXPECT_THAT(brick->transform().localPosition(), ApproxEq(Vec3(1, 1, 1)));
  EXPECT_THAT(p->transform().localScale(), ApproxEq(Vec3(1)));
  EXPECT_THAT(p->transform().localPosition(), ApproxEq(Vec3(0)));
  EXPECT_THAT(p->transform().position(), ApproxEq(Vec3(3, 1, 1)));
}

// Testing is never set here, so a frame in edit mode must leave the piece under the tool with its
// collider in place.
TEST_F(LayoutTest, NothingHappensWhileTestingIsClear) {
  GameObject* p = piece("Idle", Vec3(0), Vec3(1));
  startEditing();
  engine.frame(0.02);
  EXPECT_TRUE(test->ListBricks.empty());
  EXPECT_EQ(p->parent(), tool);
  EXPECT_NE(p->getComponent<BoxCollider>(), nullptr);
}

TEST_F(LayoutTest, EditorViewShowsTheQueryRegionAsARedWireCube) {
  NullRenderer renderer;
  engine.frame(0.02);
  scene->system<RenderSystem>().draw(renderer);
  renderer.endFrame();
  EXPECT_TRUE(renderer.itemsLastFrame().empty()) << "no gizmo while the level is played";

  scene->setEditMode(true);
  engine.frame(0.02);
  scene->system<RenderSystem>().draw(renderer);
  renderer.endFrame();
  const auto& items = renderer.itemsLastFrame();
  ASSERT_EQ(items.size(), 12u) << "the twelve edges";
  // The bounds start inverted, so the first item replaces both of them.
  Vec3 low(1e9f), high(-1e9f);
  for (const DrawItem& item : items) {
    EXPECT_EQ(item.color, Color(1, 0, 0, 1));
    // The fourth column of a glm matrix is the translation, here the origin of one edge. Midpoints
    // of a cube's twelve edges reach its full extent on each axis, so low (0.5, -0.5, -1.5) and
    // high (3.5, 2.5, 1.5) give centre (2, 1, 0) and size 3.
    Vec3 at(item.model[3]);
    low = glm::min(low, at);
    high = glm::max(high, at);
  }
  // Centre at the tool's position + OffSet, total size SizeColliderTest (half the query box).
  EXPECT_THAT((low + high) * 0.5f, ApproxEq(Vec3(2, 1, 0)));
  EXPECT_THAT(high - low, ApproxEq(Vec3(3)));
}

TEST_F(LayoutTest, ToolListsEveryBrickInTheBuildingInactiveAndInOrder) {
  // The two pieces are stacked: Low fills heights 0 to 0.3 and High fills 0.3 to 0.6. The model
  // leaves Testing out, so the layout call itself has to bring the pass about.
  const char* model = R"({"name": "Site", "tag": "Building",
    "components": [{"type": "BoxCollider", "Size": [4, 2, 4]}, {"type": "Building"}],
    "children": [{"name": "Layout",
      "components": [{"type": "Test", "Prefab": "templates/buildings/Brick.json",
                      "Appearance": "animation/controllers/BrickAppear.json", "SizeColliderTest": [3, 3, 3]}],
      "children": [
        {"name": "Low", "position": [0, 0.15, 0], "scale": [0.5, 0.3, 0.5],
         "components": [{"type": "MeshHolder"}, {"type": "MeshRenderer"}, {"type": "BoxCollider"}]},
        {"name": "High", "position": [0, 0.45, 0], "scale": [0.5, 0.3, 0.5],
         "components": [{"type": "MeshHolder"}, {"type": "MeshRenderer"}, {"type": "BoxCollider"}]}]}]})";
  std::shared_ptr<Template> t = loadTemplateText(assets, model, "model.json");
  scene->setEditMode(true);
  std::string error;
  // A null result means failure, with the reason left in error, so the assertion prints that text.
  Json saved = brick_layout::layOut(engine, *t->root, error);
  ASSERT_FALSE(saved.is_null()) << error;

  // The saved template loads back with two inactive bricks, lowest first, and the root's own
  // collider (around the pieces) was never taken for a piece.
  std::shared_ptr<Template> back = loadTemplateText(assets, saved.dump(), "out.json");
  auto* building = back->root->getComponent<Building>();
  ASSERT_EQ(building->ListBricks.size(), 2u);
  EXPECT_NE(back->root->getComponent<BoxCollider>(), nullptr);
  EXPECT_LT(building->ListBricks[0]->transform().localPosition().y,
            building->ListBricks[1]->transform().localPosition().y);
  for (const Ref<GameObject>& brick : building->ListBricks) {
    EXPECT_FALSE(brick->activeSelf());
    EXPECT_EQ(brick->child(0)->name(), "Mesh");
    auto* animator = brick->child(0)->getComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    // The controller path comes from the tool's Appearance field and has to survive both the
    // saving and the loading.
    EXPECT_EQ(animator->Controller.path(), "animation/controllers/BrickAppear.json");
  }
  // Testing is saved clear, so a scene that loads this template does not start another pass over
  // finished bricks.
  EXPECT_FALSE(back->root->find("Layout")->getComponent<sw::Test>()->Testing);
}

// Every building template the world scenes name.
std::vector<std::string> shippedBuildingTemplates() {
  // Paths are kept in the order they are first named. A template used by several levels is listed
  // once, so it is checked once.
  std::vector<std::string> paths;
  for (const char* world : {"World1", "World2"}) {
    std::ifstream in(std::string(SW_ASSET_DIR) + "/scenes/" + world + ".json");
    const nlohmann::json scene = nlohmann::json::parse(in);
    // An object without components counts as having an empty list. The other keys are read with
    // the const index operator, which needs them to exist: a MainGame component must have
    // LevelSystem, and each of its records ListBuilding.
    for (const auto& object : scene["objects"])
      for (const auto& component : object.value("components", nlohmann::json::array()))
        if (component["type"] == "MainGame")
          for (const auto& record : component["LevelSystem"])
            for (const auto& path : record["ListBuilding"])
              if (std::find(paths.begin(), paths.end(), path) == paths.end()) paths.push_back(path);
  }
  return paths;
}

TEST_F(LayoutTest, ShippedBuildingTemplatesAreReadyToPlay) {
  const std::vector<std::string> paths = shippedBuildingTemplates();
  // Without this check an empty list would let the loop below pass without testing a single
  // template.
  ASSERT_FALSE(paths.empty());
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    std::shared_ptr<Template> t = assets.get<Template>(path);
    EXPECT_EQ(t->root->tag(), "Building");
    EXPECT_NE(t->root->getComponent<BoxCollider>(), nullptr);
    auto* obstacle = t->root->getComponent<NavObstacle>();
    ASSERT_NE(obstacle, nullptr);
    EXPECT_TRUE(obstacle->enabled()) << "carved from the start: nobody walks through a site being built";
    auto* building = t->root->getComponent<Building>();
    ASSERT_NE(building, nullptr);
    EXPECT_GE(building->ListBricks.size(), 40u) << "the smallest, the first lessons, have some 40 bricks";
    EXPECT_EQ(building->LengthBuildBrick, 0);
    EXPECT_EQ(building->Point_Result.size(), 6u);
    EXPECT_EQ(building->Point_Tower.size(), 5u);
    EXPECT_TRUE(building->Cadre_Building);
    EXPECT_TRUE(building->Building_Complete && !building->Building_Complete->activeSelf());
    // The finale paints the finished model and flags, and shows the building from outside it.
    EXPECT_FALSE(building->Model_Final.empty());
    EXPECT_FALSE(building->Flag.empty());
    // The renderer must sit on a direct child of Building_Complete; one nested deeper fails, and
    // so does an empty reference.
    for (const auto& list : {building->Model_Final, building->Flag})
      for (const auto& renderer : list)
        EXPECT_TRUE(renderer && renderer->gameObject().parent() == building->Building_Complete.get());
    EXPECT_TRUE(building->Texture_ModelFinal);
    // Half the diagonal of the collider size is the radius of a sphere around the site. For a size
    // of (4, 3, 5) that is about 3.54, and the camera offset has to be longer.
    EXPECT_GT(glm::length(building->OffSetCamera), glm::length(building->SizeCollider) / 2);
    // Nobody is sent to stand in the water beside the building (a river, a harbour pool).
    for (GameObject* water : t->root->children()) {
      const auto* renderer = water->getComponent<MeshRenderer>();
      // Water is recognised by its material path alone, and just among the root's direct children.
      if (!renderer || renderer->Material.path().find("Water") == std::string::npos) continue;
      // The footprint is the local scale around the local position, so the check takes the water
      // to be a unit mesh without rotation. Height is ignored, and a point exactly on the edge
      // passes.
      const Vec3 at = water->transform().localPosition(), half = water->transform().localScale() / 2.0f;
      for (const Ref<GameObject>& point : building->Point_Result) {
        const Vec3 p = point->transform().localPosition();
        EXPECT_FALSE(std::abs(p.x - at.x) < half.x && std::abs(p.z - at.z) < half.z)
            << point->name() << " stands in " << water->name();
      }
    }
    std::set<GameObject*> distinct;
    // A brick's reach: half the diagonal of its piece (the tool shrinks the brick by 0.05).
    const auto reach = [](const GameObject& brick) {
      // For a piece of (0.5, 0.3, 0.5) the brick is (0.45, 0.25, 0.45); adding the margin back
      // gives a diagonal of about 0.77 and a reach of about 0.38.
      return glm::length(brick.transform().localScale() + Vec3(0.05f)) / 2;
    };
    for (std::size_t i = 0; i < building->ListBricks.size(); ++i) {
      const Ref<GameObject>& brick = building->ListBricks[i];
      ASSERT_TRUE(brick);
      EXPECT_FALSE(brick->activeSelf());
      distinct.insert(brick.get());
      // Nothing is laid in mid-air: every brick stands on the ground or touches one laid before it.
      const Vec3 at = brick->transform().localPosition();
      // The height tested is that of the brick's underside. A brick 0.25 high centred at 0.15 has
      // it at 0.025, below the 0.05 limit, so it stands on the ground. The first brick has no
      // earlier one to lean on and must pass here.
      bool held = at.y - brick->transform().localScale().y / 2 < 0.05f;
      for (std::size_t j = 0; j < i && !held; ++j) {
        const GameObject& earlier = *building->ListBricks[j];
        // Reach treats bricks as spheres, so this is a generous test of contact: two stacked
        // pieces 0.3 apart are well within their summed reach of about 0.77. Bricks laid later do
        // not count as support.
        held = glm::distance(at, earlier.transform().localPosition()) <= reach(*brick) + reach(earlier) + 0.05f;
      }
      EXPECT_TRUE(held) << brick->name() << " is laid in mid-air";
      // The piece inside is what the finale paints and breaks apart.
      ASSERT_NE(brick->child(0), nullptr);
      EXPECT_EQ(brick->child(0)->name(), "Mesh");
      EXPECT_NE(brick->child(0)->getComponent<MeshHolder>(), nullptr);
    }
    // A brick listed twice would make the set smaller than the list.
    EXPECT_EQ(distinct.size(), building->ListBricks.size());
  }
}

}  // namespace
}  // namespace sw
