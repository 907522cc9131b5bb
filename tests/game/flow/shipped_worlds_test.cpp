// The shipped worlds as a player meets them: a difficulty that climbs level by level, a new building
// every level, every colour's stones as far from the site and as many as the others, out of the
// reach of the others' search, and a city of earlier
// buildings that stands clear of the site, the stones and the ways between them.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

#include "app/registration.h"
#include "building/building.h"
#include "competitors/competitors.h"
#include "flow/main_game.h"
#include "game_base/vocabulary.h"
#include "platform/audio/audio_device.h"
#include "platform/core/engine.h"
#include "platform/data/scene_file.h"
#include "platform/physics/box_collider.h"
#include "source_assets.h"

namespace sw::test {
namespace {

// A building's site collider in the world's ground plane.
struct Footprint {
  float x0, z0, x1, z1;
  bool contains(Vec2 p, float margin) const {
    return p.x > x0 - margin && p.x < x1 + margin && p.y > z0 - margin && p.y < z1 + margin;
  }
  // Shortest distance from p to the rectangle (0 inside).
  float distance(Vec2 p) const {
    return glm::length(Vec2(std::max({x0 - p.x, 0.0f, p.x - x1}), std::max({z0 - p.y, 0.0f, p.y - z1})));
  }
  // Whether the segment a-b passes through the rectangle grown by margin (sampled finely).
  bool crosses(Vec2 a, Vec2 b, float margin) const {
    for (int i = 0; i <= 200; ++i)
      if (contains(a + (b - a) * (static_cast<float>(i) / 200.0f), margin)) return true;
    return false;
  }
};

Vec2 ground(const Vec3& p) { return {p.x, p.z}; }

bool within(const GameObject* o, const GameObject& root) {
  for (; o; o = o->parent())
    if (o == &root) return true;
  return false;
}

Footprint footprintOf(const Template& site, Vec2 at) {
  const auto* box = site.root->getComponent<BoxCollider>();
  const Vec2 centre = at + Vec2(box->Center.x, box->Center.z), half = Vec2(box->Size.x, box->Size.z) * 0.5f;
  return {centre.x - half.x, centre.y - half.y, centre.x + half.x, centre.y + half.y};
}

// A point of a building template placed with its root at `at`.
Vec2 placed(const Ref<GameObject>& point, Vec2 at) { return at + ground(point->transform().localPosition()); }

class ShippedWorlds : public ::testing::TestWithParam<int> {
protected:
  ShippedWorlds() {
    app::registerComponentTypes();
    app::addAssetLoaders(assets_);
    engine_.provide(&audio_);
    const std::string name = "World" + std::to_string(GetParam() + 1);
    scene_ = std::make_unique<Scene>(name);
    scene_->setInert(true);
    loadSceneFile(*scene_, assets_, "scenes/" + name + ".json");
    for (GameObject* o : scene_->objects())
      if (auto* g = o->getComponent<MainGame>()) game_ = g;
  }

  const LevelSystem& world() const { return game_->LevelSystem.at(static_cast<std::size_t>(GetParam())); }
  std::size_t levels() const { return game_->Levels.size(); }
  const Template& site(std::size_t l) const { return *world().ListBuilding.at(l).get(); }
  const Building& building(std::size_t l) const { return *site(l).root->getComponent<Building>(); }

  Vec2 sitePosition(std::size_t l) const {
    for (GameObject* o : scene_->objects())
      if (o->compareTag(vocab::tag::PointBuilding) && within(o, *game_->Levels[l]))
        return ground(o->transform().position());
    ADD_FAILURE() << "level " << l + 1 << " has no Point Building";
    return {};
  }

  // The stones of each group the level uses (the first N in scene order), in world positions.
  std::vector<std::vector<Vec2>> stoneGroups(std::size_t l) const {
    std::vector<std::vector<Vec2>> groups;
    for (GameObject* o : scene_->objects())
      if (o->compareTag(vocab::tag::Stone) && within(o, *game_->Levels[l]) &&
          static_cast<int>(groups.size()) < world().NumberOfCompetitors[l]) {
        groups.emplace_back();
        for (const GameObject* stone : o->children()) groups.back().push_back(ground(stone->transform().position()));
      }
    return groups;
  }

  // Where the characters begin the level: the world's start points, then the result points of the
  // building before.
  std::vector<Vec2> starts(std::size_t l) const {
    std::vector<Vec2> points;
    const auto n = static_cast<std::size_t>(world().NumberOfCompetitors[l]);
    for (std::size_t s = 0; s < n; ++s)
      points.push_back(l == 0 ? ground(game_->Point_Characters[s]->transform().position())
                              : placed(building(l - 1).Point_Result[s], sitePosition(l - 1)));
    return points;
  }

  AssetRegistry assets_{SW_ASSET_DIR};
  AudioDevice audio_{AudioSettings{true}};
  Engine engine_;
  std::unique_ptr<Scene> scene_;
  MainGame* game_ = nullptr;
};

TEST_P(ShippedWorlds, DifficultyClimbsFromOneCharacterToSixAndFromLowToHigh) {
  ASSERT_NE(game_, nullptr);
  ASSERT_GE(levels(), 2u);
  const LevelSystem& w = world();
  EXPECT_EQ(w.NumberOfCompetitors.front(), 1) << "the first level teaches the loop alone";
  EXPECT_EQ(w.NumberOfCompetitors[levels() - 1], 6);
  EXPECT_EQ(w.IntelligentCompetitors.front(), IntelligentCompetitor::Low);
  EXPECT_EQ(w.IntelligentCompetitors[levels() - 1], IntelligentCompetitor::High);
  std::set<TypeCharacters> kinds;
  for (std::size_t l = 0; l < levels(); ++l) {
    SCOPED_TRACE("level " + std::to_string(l + 1));
    kinds.insert(w.TypeCharacter[l]);
    if (l == 0) continue;
    EXPECT_GE(w.NumberOfCompetitors[l], w.NumberOfCompetitors[l - 1]);
    EXPECT_GE(static_cast<int>(w.IntelligentCompetitors[l]), static_cast<int>(w.IntelligentCompetitors[l - 1]));
    EXPECT_GT(building(l).ListBricks.size(), building(l - 1).ListBricks.size()) << "buildings grow with the levels";
  }
  EXPECT_EQ(kinds.size(), 2u) << "both kinds of character are used";
}

TEST_P(ShippedWorlds, EveryLevelOfBothWorldsHasABuildingOfItsOwn) {
  std::set<std::string> seen;
  for (const LevelSystem& w : game_->LevelSystem)
    for (const DeferredAsset<Template>& site : w.ListBuilding)
      EXPECT_TRUE(seen.insert(site.path()).second) << site.path();
}

TEST_P(ShippedWorlds, EveryColoursStonesAreAsFarFromTheSiteAsTheOthers) {
  for (std::size_t l = 0; l < levels(); ++l) {
    SCOPED_TRACE("level " + std::to_string(l + 1));
    const Footprint site = footprintOf(this->site(l), sitePosition(l));
    std::vector<float> means;
    for (const std::vector<Vec2>& group : stoneGroups(l)) {
      ASSERT_FALSE(group.empty());
      float sum = 0;
      for (Vec2 stone : group) {
        EXPECT_GT(site.distance(stone), 3.0f) << "a stone crowds the site";
        sum += site.distance(stone);
      }
      means.push_back(sum / static_cast<float>(group.size()));
    }
    ASSERT_EQ(static_cast<int>(means.size()), world().NumberOfCompetitors[l]);
    const auto [near, far] = std::minmax_element(means.begin(), means.end());
    EXPECT_LT(*far - *near, 1.5f) << "the nearest group is " << *near << " from the site, the farthest " << *far;
  }
}

// A competitor takes only the first stone its search sphere finds: one standing at its own stones
// beside another colour's could wait there for good. Every colour also gets as many stones.
TEST_P(ShippedWorlds, EveryColourHasAsManyStonesOutOfReachOfTheOthersSearch) {
  for (std::size_t l = 0; l < levels(); ++l) {
    SCOPED_TRACE("level " + std::to_string(l + 1));
    const auto* competitor = game_->Human.at(1)->root->getComponent<Competitors>();
    ASSERT_NE(competitor, nullptr);
    // A character reaches a stone when the stone is within its radius; then nothing else may be.
    const float reach = 2 * competitor->Radius + 1.0f;
    const std::vector<std::vector<Vec2>> groups = stoneGroups(l);
    for (std::size_t a = 0; a < groups.size(); ++a) {
      EXPECT_EQ(groups[a].size(), groups.front().size()) << "group " << a + 1;
      for (std::size_t b = a + 1; b < groups.size(); ++b)
        for (Vec2 p : groups[a])
          for (Vec2 q : groups[b])
            EXPECT_GT(glm::length(p - q), reach) << "stones of groups " << a + 1 << " and " << b + 1 << " side by side";
    }
  }
}

TEST_P(ShippedWorlds, TheCityStandsClearOfTheSiteTheStonesAndTheWaysBetween) {
  for (std::size_t l = 1; l < levels(); ++l) {
    SCOPED_TRACE("level " + std::to_string(l + 1));
    const Vec2 at = sitePosition(l);
    const Footprint site = footprintOf(this->site(l), at);
    const Vec2 centre{(site.x0 + site.x1) / 2, (site.z0 + site.z1) / 2};
    std::vector<Vec2> towers, results;
    for (const Ref<GameObject>& p : building(l).Point_Tower) towers.push_back(placed(p, at));
    for (const Ref<GameObject>& p : building(l).Point_Result) results.push_back(placed(p, at));
    const std::vector<std::vector<Vec2>> groups = stoneGroups(l);
    const std::vector<Vec2> from = starts(l);
    for (std::size_t n = 0; n < l; ++n) {
      SCOPED_TRACE("the building of level " + std::to_string(n + 1));
      const Footprint city = footprintOf(this->site(n), sitePosition(n));
      EXPECT_FALSE(city.crosses(centre, centre, std::max(site.x1 - site.x0, site.z1 - site.z0) / 2 + 1))
          << "it stands on the site";
      for (Vec2 p : towers) EXPECT_FALSE(city.contains(p, 1.0f)) << "it covers a tower point";
      for (Vec2 p : results) EXPECT_FALSE(city.contains(p, 1.0f)) << "it covers a result point";
      // Each character first walks from its start to its stones (any group: colours are dealt at random).
      for (const std::vector<Vec2>& group : groups) {
        for (Vec2 stone : group) EXPECT_FALSE(city.contains(stone, 2.0f)) << "it crowds a stone";
        Vec2 middle{0};
        for (Vec2 stone : group) middle += stone / static_cast<float>(group.size());
        EXPECT_FALSE(city.crosses(middle, centre, 0.5f)) << "it stands between stones and the site";
        for (Vec2 p : from) EXPECT_FALSE(city.crosses(p, middle, 0.5f)) << "it stands between a start point and stones";
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Worlds, ShippedWorlds, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& param) {
                           return "World" + std::to_string(param.param + 1);
                         });

}  // namespace
}  // namespace sw::test
