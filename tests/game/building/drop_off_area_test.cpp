// The band drawn round the site is where the player's capsule touches the site's collider.
#include "building/drop_off_area.h"

#include <cmath>

#include "building/building.h"
#include "flow/main_game.h"
#include "flow_fixture.h"
#include "platform/data/scene_file.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_system.h"
#include "platform/render/mesh_holder.h"
#include "platform/render/mesh_renderer.h"

namespace sw::test {
namespace {

constexpr float kRadius = 0.35f, kInset = 0.5f;

// A turned site whose collider sits off its origin, the player (far away) with its capsule, and
// the band.
class DropOffAreaTest : public FlowFixture {
protected:
  DropOffAreaTest() {
    files_.write("materials/Band.json", R"({"color": [0.1, 0.1, 0.2, 1]})");
    loadSceneText(scene(), assets_, R"({"objects": [
      {"name": "Game", "tag": "MainGame", "components": [{"type": "MainGame"}]},
      {"name": "Site", "tag": "Building", "position": [3, 0, 2], "rotation": [0, 30, 0], "components": [
        {"type": "BoxCollider", "Size": [4, 3, 2], "Center": [0.5, 1.5, -0.25]}, {"type": "Building"}]},
      {"name": "Player", "position": [60, 0, 60], "components": [
        {"type": "CapsuleCollider", "Radius": 0.35, "Height": 1.9, "Center": [0, 0.95, 0]}]},
      {"name": "Drop Off", "components": [{"type": "DropOffArea", "Material": "materials/Band.json", "Inset": 0.5}]}]})",
                  "Site.json");
    game_ = scene().find("/Game")->getComponent<MainGame>();
    site_ = scene().find("/Site");
    game_->DefaultBuilding = site_;
    game_->DefaultCharacter = scene().find("/Player");
  }

  void frame() { engine_.frame(1.0 / 60); }

  // Whether a drawn side of the band lies under the point.
  bool drawn(const Vec3& p) {
    GameObject* band = site_->find("Drop Off");
    if (!band || !band->activeInHierarchy()) return false;
    for (GameObject* side : band->children()) {
      const Vec3 local = side->transform().inverseTransformPoint(p);
      const Vec3 half = side->getComponent<MeshHolder>()->Size * 0.5f;
      if (std::abs(local.x) <= half.x && std::abs(local.z) <= half.z) return true;
    }
    return false;
  }
  // Whether a capsule of the player's radius standing at the point touches the site.
  bool touches(const Vec3& p) {
    for (Collider* c : overlapSphere(scene(), p + Vec3(0, 1, 0), kRadius))
      if (&c->gameObject() == site_) return true;
    return false;
  }

  MainGame* game_ = nullptr;
  GameObject* site_ = nullptr;
};

TEST_F(DropOffAreaTest, TheBandIsExactlyWhereThePlayersCapsuleTouchesTheSiteAndReachesOverThePlot) {
  frame();
  frame();
  GameObject* band = site_->find("Drop Off");
  ASSERT_NE(band, nullptr) << "laid on the site";
  const auto* box = site_->getComponent<BoxCollider>();
  const Vec2 half{box->Size.x * 0.5f, box->Size.z * 0.5f};
  int onBand = 0, offBand = 0, mismatches = 0;
  for (float x = -6; x <= 6; x += 0.13f)
    for (float z = -5; z <= 5; z += 0.11f) {
      const Vec3 p = site_->transform().transformPoint(Vec3(box->Center.x + x, 0.03f, box->Center.z + z));
      // Distance outside the collider's footprint (negative inside).
      const Vec2 d = glm::abs(Vec2(x, z)) - half;
      const float outside = glm::length(glm::max(d, Vec2(0))) + std::min(std::max(d.x, d.y), 0.0f);
      if (std::abs(outside - kRadius) < 0.02f || std::abs(outside + kInset) < 0.02f) continue;  // on an edge
      const bool expected = outside >= 0 ? touches(p) : outside > -kInset;
      // The band's corners are square where the touch zone is round: the corner beyond the radius is drawn.
      const bool corner = d.x > 0 && d.y > 0 && std::max(d.x, d.y) < kRadius;
      const bool isDrawn = drawn(p);
      if (isDrawn != expected && !corner) ++mismatches;
      (isDrawn ? onBand : offBand)++;
    }
  EXPECT_EQ(mismatches, 0);
  EXPECT_GT(onBand, 300);
  EXPECT_GT(offBand, onBand);
  for (GameObject* side : band->children())
    EXPECT_EQ(side->getComponent<MeshRenderer>()->sharedMaterial()->color, (Color{0.1f, 0.1f, 0.2f, 1}))
        << side->name();
}

TEST_F(DropOffAreaTest, TheBandIsPutAwayWhenConstructionEnds) {
  frame();
  ASSERT_TRUE(drawn(site_->transform().transformPoint(Vec3(0.5f, 0, 1.0f))));
  site_->getComponent<Building>()->Building_Finished = true;
  frame();
  EXPECT_FALSE(drawn(site_->transform().transformPoint(Vec3(0.5f, 0, 1.0f))));
}

TEST_F(DropOffAreaTest, ASiteWithoutAColliderLaysNoBand) {
  scene().destroyImmediate(site_->getComponent<BoxCollider>());
  frame();
  EXPECT_EQ(site_->find("Drop Off"), nullptr);
  EXPECT_FALSE(scene().find("/Drop Off")->activeSelf());
}

}  // namespace
}  // namespace sw::test
