/*
 * Checks how long the notice about unsaved progress shows and that its strip fits the safe area.
 * The times passed to update() are made up, so no test waits.
 */
#include "app/save_notice.h"

#include <gtest/gtest.h>

namespace sw::app {
namespace {

TEST(SaveNotice, ShowsTheFirstReasonForAWhileAndNeverAgain) {
  SaveNotice notice;
  notice.update("", 1.0);
  EXPECT_FALSE(notice.visible());
  notice.update("The disk is full: progress will not be saved", 2.0);
  EXPECT_TRUE(notice.visible());
  // The notice began at 2.0, so it still shows 0.1 s before its time is up and is gone at exactly
  // 2.0 + kShownSeconds. A different reason neither replaces the text nor starts the time again.
  notice.update("The save file cannot be written: progress will not be saved", 2.0 + SaveNotice::kShownSeconds - 0.1);
  EXPECT_TRUE(notice.visible());
  EXPECT_EQ(notice.text(), "The disk is full: progress will not be saved");
  notice.update("The save file cannot be written: progress will not be saved", 2.0 + SaveNotice::kShownSeconds);
  EXPECT_FALSE(notice.visible());
  notice.update("The save file cannot be written: progress will not be saved", 100.0);
  EXPECT_FALSE(notice.visible());
}

TEST(SaveNotice, TheStripStaysInsideSmallAndNotchedSafeAreas) {
  for (const ScreenRect& safe :
       {ScreenRect{{0, 0}, {1280, 720}}, ScreenRect{{30, 60}, {660, 1130}}, ScreenRect{{0, 0}, {320, 240}}}) {
    for (float scale : {1.0f, 2.0f}) {
      const ScreenRect strip =
          SaveNotice::strip(safe, scale, "Another copy of Stonewright is running: progress will not be saved");
      EXPECT_TRUE(safe.contains(strip.min()) && safe.contains(strip.max())) << safe.size.x << "x" << safe.size.y;
      EXPECT_GT(strip.size.y, 0.0f);
    }
  }
}

}  // namespace
}  // namespace sw::app
