/*
 * Checks the marks that laid bricks wear: their shape, number, place and outline. The fixture sets
 * up three competitors and a site with four bricks. A test lays a brick by adding a colour code to
 * the site's list, runs one engine frame and then looks at the marks among the brick's children.
 * Codes and bricks are matched by index, so bricks are laid in list order.
 */
#include "app/laid_brick_marks.h"

#include "app/colour_marks.h"
#include "building/building.h"
#include "flow/main_game.h"
#include "flow_fixture.h"
#include "hud/colour_badge.h"
#include "platform/data/scene_file.h"
#include "platform/render/mesh_holder.h"
#include "player/brick_carrier.h"

namespace sw::test {

namespace {

// The player and two rivals, and a site whose four flat, long bricks stand round its middle.
class LaidBrickMarksTest : public FlowFixture {
protected:
  // The scene must be loaded before enterRoster() can name its objects.
  LaidBrickMarksTest() {
    loadSceneText(scene(), assets_, R"({"objects": [
      {"name": "Game", "tag": "MainGame", "components": [{"type": "MainGame"}]},
      {"name": "Player", "layer": 9, "components": [{"type": "Character"}]},
      {"name": "Rival1", "layer": 10, "components": [{"type": "Competitors"}]},
      {"name": "Rival2", "layer": 10, "components": [{"type": "Competitors"}]},
      {"name": "Site", "tag": "Building", "position": [10, 0, 20], "components": [{"type": "Building"}]}]})",
                  "Site.json");
    enterRoster({"/Player", "/Rival1", "/Rival2"}, {kOrange, kBlue, kGreen});
    site_ = scene().find("/Site")->getComponent<Building>();
    // Places are local to the site, two units from its middle on each side. The last brick sits
    // 0.5 higher, so its top differs from the others'.
    const Vec3 places[] = {{2, 0.25f, 0}, {-2, 0.25f, 0}, {0, 0.25f, 2}, {0, 0.75f, -2}};
    for (const Vec3& at : places) {
      GameObject* brick = scene().createObject("Brick", &site_->gameObject());
      brick->transform().setLocalPosition(at);
      brick->transform().setLocalScale(Vec3(1.0f, 0.5f, 2.0f));
      site_->ListBricks.emplace_back(brick);
    }
  }

  void frame() { engine_.frame(1.0 / 60); }
  // Lays the next brick: the new code's index is the number of codes there were before.
  void lay(int slot) { site_->ListBrickCodeColors.push_back(code(slot)); }
  // Reads the code from the competitor's own carrier, so the tests need not know how a colour is
  // written.
  std::string code(int slot) {
    return carrierOn(scene().find("/Game")->getComponent<MainGame>()->ListCompetitors[slot].get())->CodeColor;
  }
  std::vector<GameObject*> marksOn(int brick) {
    std::vector<GameObject*> marks;
    // Destroyed marks are passed over, so a replaced mark is not counted along with its successor.
    for (GameObject* child : site_->ListBricks[brick]->children())
      if (child->name() == "Colour Mark" && !child->destroyed()) marks.push_back(child);
    return marks;
  }
  // The one shape a brick's marks all have; Plane when the brick has none.
  MeshShape shapeOn(int brick) {
    const std::vector<GameObject*> marks = marksOn(brick);
    // Plane can stand for no marks because the three slots wear Sphere, Box and Cone.
    if (marks.empty()) return MeshShape::Plane;
    const MeshShape shape = marks.front()->getComponent<MeshHolder>()->Shape;
    for (GameObject* mark : marks) EXPECT_EQ(mark->getComponent<MeshHolder>()->Shape, shape);
    return shape;
  }

  Building* site_ = nullptr;
};

TEST_F(LaidBrickMarksTest, EachLaidBrickWearsItsLayersShapeAndKeepsUpWithTheRepaint) {
  app::showColourMarks(scene(), true);
  lay(1);
  lay(0);
  frame();
  EXPECT_EQ(shapeOn(0), MeshShape::Box) << "slot 1 wears the cube";
  EXPECT_EQ(shapeOn(1), MeshShape::Sphere) << "slot 0 wears the sphere";
  EXPECT_EQ(shapeOn(2), MeshShape::Plane) << "not laid yet";
  lay(2);
  frame();
  EXPECT_EQ(shapeOn(2), MeshShape::Cone) << "a brick laid after the marks were shown gets its own";
  EXPECT_EQ(marksOn(0).size(), 2u) << "one on top, one on the outward face";

  // The code changes in place and the list keeps its length, so a change in the number of codes
  // cannot be what brings the new marks.
  site_->ListBrickCodeColors[0] = code(2);  // repainted for the winner
  frame();
  EXPECT_EQ(shapeOn(0), MeshShape::Cone);
  EXPECT_EQ(marksOn(0).size(), 2u) << "the old marks are taken away";

  app::showColourMarks(scene(), false);
  // Three codes are in the list already, so this one lays brick 3.
  lay(0);
  frame();
  for (int brick = 0; brick < 4; ++brick) EXPECT_TRUE(marksOn(brick).empty()) << brick;
  app::showColourMarks(scene(), true);
  frame();
  EXPECT_EQ(shapeOn(0), MeshShape::Cone);
  EXPECT_EQ(shapeOn(3), MeshShape::Sphere) << "laid while hidden, marked once shown again";
}

TEST_F(LaidBrickMarksTest, MarksKeepTheirOutlineOnAFlatLongBrickAndStandOutOfItsTopAndOutwardFace) {
  app::showColourMarks(scene(), true);
  // Lays all four bricks; brick 2 goes to slot 1, which the ink check at the end relies on.
  for (int slot : {2, 2, 1, 0}) lay(slot);
  frame();
  const Vec3 middle = site_->transform().position();
  for (int brick = 0; brick < 4; ++brick) {
    const Transform& own = site_->ListBricks[brick]->transform();
    const std::vector<GameObject*> marks = marksOn(brick);
    ASSERT_EQ(marks.size(), 2u) << brick;
    int onTop = 0, outward = 0;
    for (GameObject* mark : marks) {
      // The drawn size along each of the shape's own axes.
      const Mat4 drawn = mark->transform().localToWorld();
      // The length of each matrix column is the world scale along that axis. A mark that simply
      // took on the brick's scale would measure 1 : 0.5 : 2 and fail the comparisons below.
      const Vec3 scale(glm::length(Vec3(drawn[0])), glm::length(Vec3(drawn[1])), glm::length(Vec3(drawn[2])));
      EXPECT_NEAR(scale.x, scale.y, 1e-4f) << brick;
      EXPECT_NEAR(scale.y, scale.z, 1e-4f) << brick;
      const Vec3 at = mark->transform().position();
      // The brick is 0.5 high, so its top is 0.25 above its centre.
      onTop += std::abs(at.y - (own.position().y + 0.25f)) < 1e-4f ? 1 : 0;
      const Vec2 fromMiddle(at.x - middle.x, at.z - middle.z);
      const Vec2 brickFromMiddle(own.position().x - middle.x, own.position().z - middle.z);
      // Counts a mark at least 0.4 farther out than the brick, seen from above. For a brick at x =
      // 2 the limit is 2.4: its outward face at 2.5 passes, while a mark on its end is at sqrt(4 +
      // 1), about 2.24, and does not.
      outward += glm::length(fromMiddle) > glm::length(brickFromMiddle) + 0.4f ? 1 : 0;
    }
    EXPECT_EQ(onTop, 1) << brick;
    EXPECT_EQ(outward, 1) << brick;
  }
  // Brick 2 belongs to slot 1, whose roster colour is kBlue, so the mark's colour is measured
  // against blue.
  const Color ink = marksOn(2).front()->getComponent<app::ColourMark>()->Color;
  EXPECT_GE(contrastRatio(ink, kBlue), 4.5f);
}

}  // namespace
}  // namespace sw::test
