/*
 * Builds small scenes in an engine, draws them through a NullRenderer and checks the draw items,
 * frame setup and upload counts it recorded. The fixture's helpers create objects in the engine's
 * current scene, and drawFrame has the scene's RenderSystem submit a frame and then ends it, after
 * which the results can be read. Most checks identify an item by its position, so objects in a
 * test stand apart. Further tests cover camera projection, scenes and materials loaded from JSON,
 * the dump of run-time materials, and the points of a mesh holder.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "approx.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/data/scene_file.h"
#include "platform/render/body_renderer.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/null_renderer.h"
#include "platform/render/render_system.h"
#include "platform/render/render_types.h"

namespace sw {
namespace {

// Each call makes a separate material, so two calls with the same colour do not share one; tests
// that want sharing pass the same pointer on.
std::shared_ptr<Material> materialOf(const Color& color) {
  auto material = std::make_shared<Material>();
  material->color = color;
  return material;
}

const Color kRed{1, 0, 0}, kGreen{0, 1, 0}, kBlue{0, 0, 1}, kGrey{0.5f, 0.5f, 0.5f};

class RenderComponents : public ::testing::Test {
protected:
  void SetUp() override {
    registerRenderTypes();
    engine.setScene(std::make_unique<Scene>("T"));
  }

  // Asks the engine each time, so the helpers also build in the right scene after a test has
  // replaced it with setScene.
  Scene& scene() { return *engine.scene(); }

  // The position is given in world space even with a parent: a part placed at (0, 3, 0) under a
  // torso at (0, 2, 0) is expected in the picture at (0, 3, 0).
  GameObject* object(const std::string& name, const Vec3& position, GameObject* parent = nullptr) {
    GameObject* o = scene().createObject(name, parent);
    o->transform().setPosition(position);
    return o;
  }
  MeshRenderer* brick(const Vec3& position, std::shared_ptr<Material> material) {
    GameObject* o = object("Brick", position);
    o->addComponent<MeshHolder>();
    auto* r = o->addComponent<MeshRenderer>();
    r->setSharedMaterial(std::move(material));
    return r;
  }
  // A part has a shape and a material index but no MeshRenderer; it is drawn by the BodyRenderer
  // above it, which looks the index up in its own material list.
  GameObject* bodyPart(GameObject* parent, const Vec3& position, int materialIndex) {
    GameObject* o = object("Part", position, parent);
    o->addComponent<MeshHolder>()->Shape = MeshShape::Capsule;
    o->addComponent<BodyPart>()->MaterialIndex = materialIndex;
    return o;
  }

  // One frame as the platform draws it: the scene, then the end of the frame.
  const std::vector<DrawItem>& drawFrame(NullRenderer& with) {
    // Callers get a reference to the renderer's list for the latest frame. A test that goes on
    // using one frame's items after drawing another should take a copy, as those with a plain auto
    // do.
    scene().system<RenderSystem>().draw(with);
    with.endFrame();
    return with.itemsLastFrame();
  }
  const std::vector<DrawItem>& drawFrame() { return drawFrame(renderer); }

  // The colour of the one item drawn at the position; fails when there is not exactly one.
  static Color colorAt(const std::vector<DrawItem>& items, const Vec3& position) {
    // The fourth column of a model matrix holds its translation, which is what the position is
    // compared with. The loop runs to the end without stopping at a match, so that an object drawn
    // twice is noticed.
    const DrawItem* found = nullptr;
    int count = 0;
    for (const DrawItem& item : items)
      if (approxEqual(Vec3(item.model[3]), position)) {
        found = &item;
        ++count;
      }
    EXPECT_EQ(count, 1) << "items at " << position.x << ", " << position.y << ", " << position.z;
    // With nothing found, the negative colour equals none that the tests use, so the caller's
    // comparison fails as well and no null pointer is followed.
    return found ? found->color : Color{-1, -1, -1, -1};
  }

  // Declared before the engine and so destroyed after it: the renderer outlives the scene that was
  // drawn with it.
  NullRenderer renderer;
  Engine engine;
};

TEST_F(RenderComponents, ChangingASharedMaterialRecoloursEveryRendererThatUsesIt) {
  auto palette = materialOf(kGrey);
  brick({0, 0, 0}, palette);
  brick({2, 0, 0}, palette);
  brick({4, 0, 0}, materialOf(kBlue));
  // Drawing once before the change shows that the new colour arrives even when the renderers have
  // already been drawn with the old one.
  ASSERT_EQ(drawFrame().size(), 3u);

  palette->color = kRed;
  const auto& items = drawFrame();
  EXPECT_EQ(colorAt(items, {0, 0, 0}), kRed);
  EXPECT_EQ(colorAt(items, {2, 0, 0}), kRed);
  EXPECT_EQ(colorAt(items, {4, 0, 0}), kBlue);
}

TEST_F(RenderComponents, AnOwnCopyRecoloursThatRendererAloneUntilASharedMaterialReplacesIt) {
  auto palette = materialOf(kGrey);
  MeshRenderer* first = brick({0, 0, 0}, palette);
  brick({2, 0, 0}, palette);

  // The first call to material() makes the renderer's own copy and later calls return that same
  // one. Merely asking for it therefore cuts the renderer off from later changes to the palette.
  first->material()->color = kRed;
  EXPECT_NE(first->material(), palette) << "the own copy is a new material";
  EXPECT_EQ(first->material(), first->material()) << "made once";
  auto items = drawFrame();
  EXPECT_EQ(colorAt(items, {0, 0, 0}), kRed);
  EXPECT_EQ(colorAt(items, {2, 0, 0}), kGrey);
  EXPECT_EQ(palette->color, kGrey) << "the shared material is untouched";

  palette->color = kBlue;
  items = drawFrame();
  EXPECT_EQ(colorAt(items, {0, 0, 0}), kRed) << "the own copy no longer follows the palette";
  EXPECT_EQ(colorAt(items, {2, 0, 0}), kBlue);

  // The palette has been blue since the step above while the dropped copy was red, so blue below
  // can only come from the shared material.
  first->setSharedMaterial(palette);
  EXPECT_EQ(colorAt(drawFrame(), {0, 0, 0}), kBlue) << "setting a shared material drops the own copy";
  EXPECT_EQ(first->material()->color, kBlue) << "a new own copy starts from the shared material";
}

TEST_F(RenderComponents, BodyMaterialByIndexTintsOnlyThePartsWithThatIndex) {
  auto skin = materialOf(kGrey), shirt = materialOf(kBlue);
  GameObject* runner = object("Runner", {0, 0, 0});
  auto* body = runner->addComponent<BodyRenderer>();
  body->setSharedMaterial(0, skin);
  body->setSharedMaterial(1, shirt);
  bodyPart(runner, {0, 1, 0}, 0);
  GameObject* torso = bodyPart(runner, {0, 2, 0}, 1);
  bodyPart(torso, {0, 3, 0}, 1);  // deeper in the hierarchy still belongs to the body

  GameObject* other = object("Other", {10, 0, 0});
  auto* otherBody = other->addComponent<BodyRenderer>();
  otherBody->setSharedMaterial(0, skin);
  otherBody->setSharedMaterial(1, shirt);
  bodyPart(other, {10, 2, 0}, 1);

  GameObject* carried = object("Carried", {0, 4, 0}, runner);  // a body of its own inside the first
  carried->addComponent<BodyRenderer>()->setSharedMaterial(0, materialOf(kRed));
  bodyPart(carried, {0, 5, 0}, 0);

  // Copies only the entry at index 1 of this body; index 0 goes on using the shared skin.
  body->material(1)->color = kGreen;
  const auto& items = drawFrame();
  // Three parts of the runner, one of the other body and one of the carried body. If the runner
  // also drew the parts of the body inside it, there would be six.
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(colorAt(items, {0, 1, 0}), kGrey);
  EXPECT_EQ(colorAt(items, {0, 2, 0}), kGreen);
  EXPECT_EQ(colorAt(items, {0, 3, 0}), kGreen);
  EXPECT_EQ(colorAt(items, {10, 2, 0}), kBlue) << "the other body shares the palette, not the copy";
  EXPECT_EQ(colorAt(items, {0, 5, 0}), kRed) << "drawn once, by the nearest body";
  // The shared list still names the palette's shirt, while materials() gives what is drawn, own
  // copies included.
  EXPECT_EQ(body->sharedMaterials()[1], shirt);
  EXPECT_EQ(body->materials()[1]->color, kGreen);
}

TEST_F(RenderComponents, IdenticalMeshHoldersUploadOneMeshAndDrawInOneCall) {
  // Far enough back to see the whole row.
  object("Camera", {150, 20, -400})->addComponent<CameraComponent>();
  auto palette = materialOf(kGrey);
  for (int i = 0; i < 300; ++i) brick({static_cast<float>(i), 0, 0}, palette);
  // Two frames, because the upload count adds up over the renderer's life: a mesh uploaded anew
  // each frame would show as 2.
  drawFrame();
  drawFrame();
  EXPECT_EQ(renderer.uploadedMeshCount(), 1u);
  EXPECT_EQ(renderer.drawCallsLastFrame(), 1);
  EXPECT_EQ(renderer.statsLastFrame().drawItems, 300);

  // Another size of the same shape draws the same unit mesh, stretched by its model matrix.
  MeshHolder* wide = brick({0, 5, 0}, palette)->gameObject().getComponent<MeshHolder>();
  wide->Size = {2, 1, 1};
  const std::vector<DrawItem>& items = drawFrame();
  EXPECT_EQ(renderer.uploadedMeshCount(), 1u);
  EXPECT_EQ(renderer.drawCallsLastFrame(), 1);
  // The row stands at y 0, so a height of 5 picks out the wide brick alone.
  const auto stretched = std::find_if(items.begin(), items.end(), [](const DrawItem& d) { return d.model[3].y == 5; });
  ASSERT_NE(stretched, items.end());
  // The first column is the image of the unit X axis, so its length is the stretch along X: 2 for
  // a width of 2.
  EXPECT_FLOAT_EQ(glm::length(Vec3(stretched->model[0])), 2.0f);

  wide->Shape = MeshShape::Sphere;
  drawFrame();
  EXPECT_EQ(renderer.uploadedMeshCount(), 2u) << "another shape is another mesh";
  // One call for the 300 boxes of the row and one for the single sphere.
  EXPECT_EQ(renderer.drawCallsLastFrame(), 2);

  // The same scene drawn by a second renderer: mesh handles must be kept per renderer, as those
  // obtained from the first mean nothing here. The 301 items are the row and the sphere.
  NullRenderer another;
  drawFrame(another);
  EXPECT_EQ(another.uploadedMeshCount(), 2u) << "a new renderer gets its own uploads";
  EXPECT_EQ(another.statsLastFrame().drawItems, 301);
  EXPECT_EQ(another.statsLastFrame().droppedItems, 0);
}

TEST_F(RenderComponents, ScenesAfterTheFirstUploadNoShapeAgain) {
  auto palette = materialOf(kGrey);
  brick({0, 0, 0}, palette);
  drawFrame();
  // Replaces the scene and all objects in it while the renderer stays, so the record of uploaded
  // shapes has to outlast the scene.
  engine.setScene(std::make_unique<Scene>("Next"));
  brick({0, 0, 0}, palette);
  drawFrame();
  EXPECT_EQ(renderer.uploadedMeshCount(), 1u) << "the next level draws the shapes the first one uploaded";
  EXPECT_EQ(renderer.statsLastFrame().droppedItems, 0);
}

TEST_F(RenderComponents, DisabledRenderersAndInactiveObjectsAreNotDrawn) {
  auto palette = materialOf(kGrey);
  MeshRenderer* disabled = brick({0, 0, 0}, palette);
  brick({2, 0, 0}, palette);
  GameObject* group = object("Group", {0, 0, 0});
  // The brick's own renderer stays enabled; it disappears only because its parent is switched off
  // below.
  brick({4, 0, 0}, palette)->gameObject().setParent(group);
  MeshRenderer* destroyed = brick({6, 0, 0}, palette);
  disabled->setEnabled(false);
  group->setActive(false);
  scene().destroy(&destroyed->gameObject());
  // A frame runs between the destroy call and the drawing, so the test asks only that the object
  // is gone by then, not at once.
  engine.frame(1.0 / 60);

  auto items = drawFrame();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_THAT(Vec3(items[0].model[3]), ApproxEq(Vec3(2, 0, 0)));

  disabled->setEnabled(true);
  group->setActive(true);
  // The bricks at x 0, 2 and 4; the destroyed one at x 6 does not come back.
  EXPECT_EQ(drawFrame().size(), 3u) << "re-enabled and re-activated renderers draw again";
}

TEST_F(RenderComponents, CameraMapsAPointStraightAheadToTheScreenCentre) {
  struct Case {
    Vec3 position, euler;
  } cases[] = {{{0, 0, 0}, {0, 0, 0}}, {{3, 5, -8}, {30, 45, 0}}, {{-2, 1, 4}, {-20, 200, 10}}};
  GameObject* holder = object("Camera", {0, 0, 0});
  auto* camera = holder->addComponent<CameraComponent>();
  for (Vec2 screen : {Vec2(1280, 720), Vec2(800, 600)}) {
    scene().system<RenderSystem>().setScreenSize(screen);
    for (const Case& c : cases) {
      holder->transform().setPosition(c.position);
      holder->transform().setEulerAngles(c.euler);
      Vec3 forward = holder->transform().forward();
      // The result holds pixels in x and y and the distance along the view axis in z. A point 10
      // ahead gives z 10, and one behind the camera gives a negative z, which is how callers can
      // tell it is not in view.
      Vec3 ahead = camera->worldToScreen(c.position + forward * 10.0f);
      EXPECT_NEAR(ahead.x, screen.x / 2, 0.01f);
      EXPECT_NEAR(ahead.y, screen.y / 2, 0.01f);
      EXPECT_NEAR(ahead.z, 10.0f, 1e-3f);
      EXPECT_LT(camera->worldToScreen(c.position - forward * 3.0f).z, 0.0f);
    }
  }
}

TEST_F(RenderComponents, TheFieldOfViewSpansTheShorterSideOfTheScreen) {
  auto* camera = object("Camera", {0, 0, 0})->addComponent<CameraComponent>();
  camera->FieldOfView = 50;
  // A point at the field's edge, 25 degrees off the view axis.
  const float edge = 10.0f * std::tan(glm::radians(25.0f));
  // The height is the shorter side here, so the 50 degrees span it. The point lies 10 x tan 25,
  // about 4.66, above the axis and lands on y 720, the top edge, as y grows upward.
  scene().system<RenderSystem>().setScreenSize({1280, 720});
  EXPECT_NEAR(camera->worldToScreen({0, edge, 10}).y, 720.0f, 0.05f);
  // Now the width is the shorter side and the same offset reaches the right edge at x 720. Pixels
  // are square, so upward it also covers 360 from the middle at 640 and ends at 1000, short of the
  // top.
  scene().system<RenderSystem>().setScreenSize({720, 1280});
  EXPECT_NEAR(camera->worldToScreen({edge, 0, 10}).x, 720.0f, 0.05f);
  EXPECT_NEAR(camera->worldToScreen({0, edge, 10}).y, 640.0f + 360.0f, 0.05f);
}

TEST_F(RenderComponents, MainCameraIsTheActiveOneTaggedMainCameraElseTheFirstActive) {
  // A scene without cameras yields null, which callers must expect.
  EXPECT_EQ(CameraComponent::main(scene()), nullptr);
  auto* first = object("First", {0, 0, 0})->addComponent<CameraComponent>();
  GameObject* taggedObject = object("Tagged", {0, 0, 0});
  auto* tagged = taggedObject->addComponent<CameraComponent>();
  // With no tag set, the camera created first wins.
  EXPECT_EQ(CameraComponent::main(scene()), first);
  taggedObject->setTag("MainCamera");
  EXPECT_EQ(CameraComponent::main(scene()), tagged);
  // The tag counts only while its object is active, so the choice falls back to the untagged
  // camera.
  taggedObject->setActive(false);
  EXPECT_EQ(CameraComponent::main(scene()), first);
}

TEST_F(RenderComponents, FrameBeginsWithTheMainCameraTheLightAndTheEnvironment) {
  // A scene with no camera, light or settings can still be drawn.
  drawFrame();
  EXPECT_EQ(renderer.setupLastFrame().environment.fogEnd, Environment{}.fogEnd) << "defaults without components";

  GameObject* view = object("View", {0, 10, -10});
  view->setTag("MainCamera");
  view->transform().setEulerAngles({45, 0, 0});  // looks down at the origin
  view->addComponent<CameraComponent>()->FieldOfView = 40;
  GameObject* sun = object("Sun", {0, 0, 0});
  sun->transform().setEulerAngles({50, -30, 0});
  auto* light = sun->addComponent<LightComponent>();
  light->Color = kRed;
  light->ShadowDistance = 12;
  object("Settings", {0, 0, 0})->addComponent<EnvironmentComponent>()->FogEnd = 90;
  scene().system<RenderSystem>().setScreenSize({640, 480});

  drawFrame();
  const auto& setup = renderer.setupLastFrame();
  EXPECT_EQ(setup.camera.verticalFovDegrees, 40);
  EXPECT_THAT(setup.camera.position, ApproxEq(Vec3(0, 10, -10)));
  EXPECT_THAT(Vec3(setup.camera.viewportSize, 0), ApproxEq(Vec3(640, 480, 0)));
  EXPECT_THAT(setup.light.direction, ApproxEq(sun->transform().forward()));
  EXPECT_EQ(setup.light.color, kRed);
  // The light's ShadowDistance is taken as half the side of the shadow box, so 12 covers 24 units
  // across.
  EXPECT_EQ(setup.light.shadowBox.halfExtent, 12);
  // From (0, 10, -10), looking 45 degrees down, the view falls 10 while going 10 forward and so
  // meets the ground, y 0, at the origin. The box follows that point and not the camera's own
  // position.
  EXPECT_LT(glm::length(setup.light.shadowBox.centre), 1e-3f) << "centred where the camera looks at the ground";
  EXPECT_EQ(setup.environment.fogEnd, 90);
}

// A temporary asset folder that lives as long as the object and is deleted with everything in it.
// Only the materials subfolder is created, so a file written elsewhere needs its folder made
// first.
class TempAssets {
public:
  TempAssets() : root_(std::filesystem::temp_directory_path() / ("sw_render_assets_" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(root_ / "materials");
  }
  ~TempAssets() { std::filesystem::remove_all(root_); }
  void write(const std::string& assetPath, const std::string& text) const { std::ofstream(root_ / assetPath) << text; }
  std::string root() const { return root_.string(); }

private:
  std::filesystem::path root_;
};

TEST_F(RenderComponents, SceneFromJsonDrawsItsMeshesWithTheSharedMaterialFile) {
  TempAssets files;
  files.write("materials/Orange.json", R"({"color": [1, 0.5, 0, 1]})");
  // Declared after the folder, so the registry is destroyed before the files are removed.
  AssetRegistry assets(files.root());
  addRenderLoaders(assets);
  loadSceneText(scene(), assets, R"({"objects": [
    {"name": "Ball", "position": [0, 1, 5], "components": [
      {"type": "MeshHolder", "Shape": "Sphere", "Radius": 2},
      {"type": "MeshRenderer", "Material": "materials/Orange.json"}]},
    {"name": "Ground", "position": [0, -1, 0], "components": [
      {"type": "MeshHolder", "Shape": "Plane", "Size": [20, 1, 20]},
      {"type": "MeshRenderer", "Material": "materials/Orange.json"}]}]})",
                "test.json");

  const auto& items = drawFrame();
  const Color orange{1, 0.5f, 0, 1};
  EXPECT_EQ(colorAt(items, {0, 1, 5}), orange);
  EXPECT_EQ(colorAt(items, {0, -1, 0}), orange);
  EXPECT_EQ(renderer.uploadedMeshCount(), 2u);
  auto* ball = scene().find("/Ball")->getComponent<MeshRenderer>();
  auto* ground = scene().find("/Ground")->getComponent<MeshRenderer>();
  EXPECT_EQ(ball->sharedMaterial(), ground->sharedMaterial()) << "one Material per file";
  // A radius of 2 makes the holder's mesh 4 wide: mesh() has the real size, whereas drawing uses a
  // unit mesh stretched by the model matrix.
  EXPECT_NEAR(localBounds(ball->gameObject().getComponent<MeshHolder>()->mesh()).size().x, 4.0f, 1e-3f);
}

TEST_F(RenderComponents, TheDumpWritesMaterialsMadeAtRunTimeByTheirColourFilesByTheirPathAndOwnCopiesBeside) {
  TempAssets files;
  files.write("materials/Orange.json", R"({"color": [1, 0.5, 0, 1]})");
  AssetRegistry assets(files.root());
  addRenderLoaders(assets);
  loadSceneText(scene(), assets, R"({"objects": [
    {"name": "Filed", "components": [{"type": "MeshHolder"}, {"type": "MeshRenderer", "Material": "materials/Orange.json"}]},
    {"name": "Painted", "components": [{"type": "MeshHolder"}, {"type": "MeshRenderer", "Material": "materials/Orange.json"}]},
    {"name": "Body", "components": [{"type": "BodyRenderer", "Materials": ["materials/Orange.json"]}]}]})",
                "test.json");
  const Color painted{0.2f, 0.4f, 0.6f, 0.8f}, shirt{0.1f, 0.7f, 0.3f, 1};
  scene().find("/Painted")->getComponent<MeshRenderer>()->setSharedMaterial(materialOf(painted));
  // The file lists one material for the body; setting index 1 lengthens the list to two.
  scene().find("/Body")->getComponent<BodyRenderer>()->setSharedMaterial(1, materialOf(shirt));
  scene().find("/Filed")->getComponent<MeshRenderer>()->sharedMaterial()->color = kGreen;  // a painted file
  scene().find("/Filed")->getComponent<MeshRenderer>()->material()->color = kBlue;         // its own tint
  scene().find("/Body")->getComponent<BodyRenderer>()->material(0)->color = kRed;

  const Json dump = dumpScene(scene());
  // Takes the last component of an object, which is the renderer in all three, by the object's
  // place in the scene file.
  const auto fields = [&dump](std::size_t object) { return dump["objects"][object]["components"].back()["fields"]; };
  EXPECT_EQ(fields(0)["Material"], "materials/Orange.json") << "a file is named, whatever its colour now";
  // Run-time materials in the material file's own shape: the file reader takes them back.
  ASSERT_TRUE(fields(1)["Material"].is_object()) << fields(1)["Material"].dump();
  EXPECT_EQ(parseMaterial(fields(1)["Material"].dump(), "dump").color, painted);
  const Json body = fields(2)["Materials"];
  ASSERT_EQ(body.size(), 2u);
  EXPECT_EQ(body[0], "materials/Orange.json");
  EXPECT_EQ(parseMaterial(body[1].dump(), "dump").color, shirt);
  // Own copies, which the renderers draw with, beside the shared ones; none where none was made.
  EXPECT_EQ(parseMaterial(fields(0)["OwnMaterial"].dump(), "dump").color, kBlue);
  EXPECT_TRUE(fields(1)["OwnMaterial"].is_null());
  const Json own = fields(2)["OwnMaterials"];
  // The list is as long as the shared one, with null where no copy was made, so that an index
  // means the same material in both.
  ASSERT_EQ(own.size(), 2u);
  EXPECT_EQ(parseMaterial(own[0].dump(), "dump").color, kRed);
  EXPECT_TRUE(own[1].is_null());

  // A scene or template file holds only what it can load again: the run-time one stays null there.
  EXPECT_TRUE(saveObject(*scene().find("/Painted"))["components"][1]["Material"].is_null());
  const Json filed = saveObject(*scene().find("/Filed"))["components"][1];
  EXPECT_EQ(filed["Material"], "materials/Orange.json");
  EXPECT_FALSE(filed.contains("OwnMaterial")) << "run-time state is for the dump alone";
}

TEST(MaterialFile, ErrorsNameTheFileAndTheProblem) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {{R"({"colour": [1, 0, 0]})", "materials/Bad.json: colour: unknown field"},
               {R"({"color": "red"})", "materials/Bad.json: color: expected [r, g, b, a]"},
               {R"({"color": [1, 0)", "materials/Bad.json: not valid JSON"},
               {"[1, 0, 0]", "materials/Bad.json: expected an object"}};
  for (const Case& c : cases) {
    try {
      parseMaterial(c.text, "materials/Bad.json");
      // Reached only when nothing was thrown. An exception of another type is not caught here and
      // fails the test too.
      ADD_FAILURE() << "accepted " << c.text;
    } catch (const DataError& e) {
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
    }
  }
  // Three numbers are enough; alpha then becomes 1.
  EXPECT_EQ(parseMaterial(R"({"color": [0.2, 0.4, 0.6]})", "materials/Ok.json").color, (Color{0.2f, 0.4f, 0.6f, 1}));
}

TEST(MeshHolderPoints, ABoxGivesItsEightCornersOnce) {
  MeshHolder holder;
  holder.Size = {2, 4, 6};
  std::vector<Vec3> points = holder.convexPoints();
  ASSERT_EQ(points.size(), 8u);
  // The corners lie at plus or minus half the size. Taking absolute values folds all of them onto
  // (1, 2, 3), so the test does not depend on their order.
  for (const Vec3& p : points) EXPECT_THAT(glm::abs(p), ApproxEq(Vec3(1, 2, 3))) << p.x << " " << p.y << " " << p.z;
}

}  // namespace
}  // namespace sw
