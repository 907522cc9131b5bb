/*
 * Checks how the HUD bar is shared out among the characters according to the bricks laid on the
 * site. The tests append colour codes straight to the building's list, run a frame and then read
 * tallies, segment anchors, colours and the player's label back from the scene. Segments are
 * created at run time, so they can only be looked up after a frame. Two further tests follow the
 * colour marks from the segments to the result rows, and the last one measures the contrast those
 * marks rely on.
 */
#include "hud/standings.h"

#include "building/building.h"
#include "competitors/competitors.h"
#include "flow/main_game.h"
#include "flow_fixture.h"
#include "hud/colour_badge.h"
#include "platform/data/scene_file.h"
#include "platform/ui/canvas_system.h"
#include "platform/ui/ui_image.h"
#include "player/character.h"

namespace sw::test {

namespace {

// The player and two rivals, a site of ten bricks and the bar on the HUD.
class StandingsTest : public FlowFixture {
protected:
  // The objects have to be in the scene before the roster and the site are looked up by path.
  // Equal anchors with offsets from -200 to 200 make the bar 400 pixels wide.
  StandingsTest() {
    loadSceneText(scene(), assets_, R"({"objects": [
      {"name": "Game", "tag": "MainGame", "components": [{"type": "MainGame"}]},
      {"name": "Player", "layer": 9, "components": [{"type": "Character"}]},
      {"name": "Rival1", "layer": 10, "components": [{"type": "Competitors"}]},
      {"name": "Rival2", "layer": 10, "components": [{"type": "Competitors"}]},
      {"name": "Site", "tag": "Building", "components": [{"type": "Building"}]},
      {"name": "HUD", "components": [{"type": "UiRect", "AnchorMax": [1, 1]},
          {"type": "Standings", "Bar": "/HUD/Bar", "You": "/HUD/Bar/You"}],
       "children": [{"name": "Bar", "components": [
         {"type": "UiRect", "AnchorMin": [0.5, 1], "AnchorMax": [0.5, 1], "OffsetMin": [-200, -130], "OffsetMax": [200, -110]},
         {"type": "UiImage"}],
         "children": [{"name": "You", "components": [{"type": "UiRect"}, {"type": "UiLabel", "Text": "You"}]}]}]}]})",
                  "Hud.json");
    scene().system<CanvasSystem>().setScreenSize({1280, 720});
    // The order here fixes the slots: the player is 0, Rival1 is 1 and Rival2 is 2, the same
    // numbering that lay() and segment() use.
    enterRoster({"/Player", "/Rival1", "/Rival2"}, {kOrange, kBlue, kVermilion});
    site_ = scene().find("/Site")->getComponent<Building>();
    // With ten bricks on the site, one laid brick is worth a tenth of the bar, which is where
    // expected values such as 0.3 and 0.8 come from.
    for (int i = 0; i < 10; ++i) site_->ListBricks.emplace_back(scene().createObject("Brick", &site_->gameObject()));
  }

  void frame() { engine_.frame(1.0 / 60); }
  // Adds the character's colour code once per brick, as if it had just laid them. A slot other
  // than 0 or 1 means Rival2, and the test itself has to keep the total within ten.
  void lay(int slot, int count) {
    const std::string code = carrierOn(scene().find(slot == 0   ? "/Player"
                                                    : slot == 1 ? "/Rival1"
                                                                : "/Rival2"))
                                 ->CodeColor;
    for (int i = 0; i < count; ++i) site_->ListBrickCodeColors.push_back(code);
  }
  GameObject* segment(int slot) { return scene().find("/HUD/Bar/Segment" + std::to_string(slot)); }
  // The segment's stretch along the bar, as fractions of it.
  std::pair<float, float> span(int slot) {
    const UiRect* rect = segment(slot)->getComponent<UiRect>();
    return {rect->AnchorMin.x, rect->AnchorMax.x};
  }
  float youAt() { return scene().find("/HUD/Bar/You")->getComponent<UiRect>()->AnchorMin.x; }
  Standings& standings() { return *scene().find("/HUD")->getComponent<Standings>(); }

  Building* site_ = nullptr;
};

using Span = std::pair<float, float>;

TEST_F(StandingsTest, EachCharacterHoldsItsShareOfTheBuildingInItsColourAsBricksAreLaid) {
  lay(1, 2);
  lay(0, 3);
  lay(1, 3);
  frame();
  // Rival1's bricks came in two batches, 2 + 3, on either side of the player's, yet they form one
  // segment: 5 of 10, from 0.3 to 0.8.
  EXPECT_EQ(standings().laidBySlot(), (std::vector<int>{3, 5, 0}));
  EXPECT_EQ(span(0), Span(0.0f, 0.3f));
  EXPECT_FLOAT_EQ(span(1).first, 0.3f);
  EXPECT_FLOAT_EQ(span(1).second, 0.8f);
  EXPECT_FALSE(segment(2)->activeSelf()) << "nothing laid, no room taken";
  EXPECT_EQ(segment(0)->getComponent<UiImage>()->Color, kOrange);
  EXPECT_EQ(segment(1)->getComponent<UiImage>()->Color, kBlue);
  EXPECT_FLOAT_EQ(youAt(), 0.15f) << "under the middle of the player's segment";

  lay(2, 1);
  lay(0, 1);
  frame();
  // With shares of 4, 5 and 1 the boundaries move to 0.4, 0.9 and 1.0, the third segment appears
  // and the label shifts to 0.4 / 2 = 0.2.
  EXPECT_EQ(standings().laidBySlot(), (std::vector<int>{4, 5, 1}));
  EXPECT_FLOAT_EQ(span(1).first, 0.4f);
  EXPECT_FLOAT_EQ(span(2).first, 0.9f);
  EXPECT_FLOAT_EQ(span(2).second, 1.0f);
  EXPECT_TRUE(segment(2)->activeSelf());
  EXPECT_FLOAT_EQ(youAt(), 0.2f);

  // The finale repaints the bricks in the winner's colour: the bar makes way for the result rows.
  site_->Building_Finished = true;
  site_->ListBrickCodeColors.assign(10, carrierOn(scene().find("/Rival1"))->CodeColor);
  frame();
  EXPECT_FALSE(scene().find("/HUD/Bar")->activeSelf());
}

TEST_F(StandingsTest, ALevelBegunAgainIsCountedAnew) {
  lay(1, 4);
  frame();
  // A tally that only added new entries would end at {2, 4, 0}; the expected {2, 0, 0} needs the
  // rival's four old bricks to be dropped.
  site_->ListBrickCodeColors.clear();
  lay(0, 2);
  frame();
  EXPECT_EQ(standings().laidBySlot(), (std::vector<int>{2, 0, 0}));
  EXPECT_EQ(span(0), Span(0.0f, 0.2f));
}

TEST_F(StandingsTest, ColourMarksAskedForBeforeTheStartComeWithTheSegmentsAndGoAgain) {
  // No frame has run yet, so there is no segment to mark and the request has to be remembered
  // until they are made.
  standings().ShowColourMarks(true);
  lay(0, 1);
  lay(1, 1);
  frame();
  // Looks the badge up afresh on each call, so the final check sees the current state and not an
  // old pointer.
  const auto badge = [&](int slot) { return segment(slot)->find("Colour Badge"); };
  ASSERT_NE(badge(0), nullptr);
  ASSERT_NE(badge(1), nullptr);
  EXPECT_NE(badge(0)->getComponent<UiRect>()->OffsetMax, badge(1)->getComponent<UiRect>()->OffsetMax)
      << "each slot its own shape";
  EXPECT_GE(contrastRatio(badge(1)->getComponent<UiImage>()->Color, kBlue), 4.5f);
  standings().ShowColourMarks(false);
  EXPECT_EQ(badge(0), nullptr);
}

TEST_F(StandingsTest, OnceRankedTheResultRowsCarryTheShapesInstead) {
  standings().ShowColourMarks(true);
  frame();
  auto* game = scene().find("/Game")->getComponent<MainGame>();
  game->PanelResult = scene().createObject("Panel Result");
  std::vector<GameObject*> rows;
  for (std::size_t slot = 0; slot < 2; ++slot) {
    GameObject* row = scene().createObject("Row" + std::to_string(slot), game->PanelResult.get());
    row->addComponent<UiRect>();
    row->addComponent<UiImage>()->Color = slot == 0 ? kOrange : kBlue;
    // The row is reached through its character, so the row's colour has to match the roster's
    // colour for that slot. The third character is given no row.
    carrierOn(game->ListCompetitors[slot].get())->TextBrickCollected = row;
    rows.push_back(row);
  }
  // Set only after the rows are linked, so the first frame after the finish can find them.
  site_->Building_Finished = true;
  frame();
  ASSERT_NE(rows[0]->find("Colour Badge"), nullptr);
  ASSERT_NE(rows[1]->find("Colour Badge"), nullptr);
  EXPECT_NE(rows[0]->find("Colour Badge")->getComponent<UiRect>()->OffsetMax,
            rows[1]->find("Colour Badge")->getComponent<UiRect>()->OffsetMax);
  EXPECT_GE(contrastRatio(rows[1]->find("Colour Badge")->getComponent<UiImage>()->Color, kBlue), 4.5f);
  standings().ShowColourMarks(false);
  EXPECT_EQ(rows[0]->find("Colour Badge"), nullptr);
}

// The palette of both worlds: the badge drawn on each reads at 4.5:1 or better.
TEST(ColourBadge, ReadableOnEveryPaletteColour) {
  const Color palette[] = {kOrange,   {0.337f, 0.706f, 0.914f}, {0.0f, 0.62f, 0.451f}, {0.941f, 0.894f, 0.259f}, kBlue,
                           kVermilion};
  for (const Color& c : palette) EXPECT_GE(contrastRatio(readableOn(c), c), 4.5f) << c.r << " " << c.g << " " << c.b;
  // White on black gives the largest ratio, (1 + 0.05) / (0 + 0.05) = 21, and two equal colours
  // give the smallest, 1.
  EXPECT_NEAR(contrastRatio(Color(1, 1, 1), Color(0, 0, 0)), 21.0f, 1e-3f);
  EXPECT_NEAR(contrastRatio(Color(0.5f, 0.5f, 0.5f), Color(0.5f, 0.5f, 0.5f)), 1.0f, 1e-6f);
}

}  // namespace

}  // namespace sw::test
