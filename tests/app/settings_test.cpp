/*
 * Checks how settings pass between the preference store, memory and the command line. Tests work
 * on a real SQLite file, load settings from it, and either save changes back or lay command line
 * options over a copy. Stored values and overrides must stay apart.
 */
#include "app/settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "run_game.h"

namespace sw::app {
namespace {

class SettingsTest : public testing::Test {
protected:
  // The path is the same for all tests in one process, so a file left by the test before would
  // hide the defaults.
  SettingsTest() : path_(tempPath("settings.sqlite")) { std::filesystem::remove(path_); }
  std::string path_;
};

TEST_F(SettingsTest, AFreshStoreGivesTheDefaultsAndAChoiceSurvivesARestart) {
  {
    // The inner scope closes the store, so the second load reads what reached the file.
    PreferenceStore store(path_);
    Settings s = Settings::load(store);
    EXPECT_TRUE(s.sound);
    EXPECT_TRUE(s.vibration);
    EXPECT_FALSE(s.fullscreen);
    EXPECT_FALSE(s.colourAssist);
    EXPECT_EQ(s.window.width, 1280);
    EXPECT_EQ(s.window.height, 720);
    s.sound = false;
    s.colourAssist = true;
    s.window = {720, 1280};
    s.save(store);
  }
  PreferenceStore store(path_);
  const Settings s = Settings::load(store);
  EXPECT_FALSE(s.sound);
  EXPECT_TRUE(s.colourAssist);
  EXPECT_EQ(s.window.width, 720);
  EXPECT_EQ(s.window.height, 1280);
  EXPECT_FALSE(store.hasKey("World")) << "the game's keys are left alone";
}

TEST_F(SettingsTest, AStoredWindowTooSmallToPlayInIsNotUsed) {
  PreferenceStore store(path_);
  // Only the width is too small, yet the good height of 900 is dropped too: the size is accepted
  // or refused as a pair.
  store.setInt(settings_key::WindowWidth, 40);
  store.setInt(settings_key::WindowHeight, 900);
  EXPECT_EQ(Settings::load(store).window.width, 1280);
  EXPECT_EQ(Settings::load(store).window.height, 720);
}

TEST_F(SettingsTest, CommandLineOverridesHoldForTheRunOnly) {
  PreferenceStore store(path_);
  const Settings stored = Settings::load(store);
  Options options;
  options.mute = true;
  options.noVibration = true;
  options.fullscreen = true;
  options.window = WindowSize{800, 600};
  const Settings run = stored.overriddenBy(options);
  EXPECT_FALSE(run.sound);
  EXPECT_FALSE(run.vibration);
  EXPECT_TRUE(run.fullscreen);
  EXPECT_EQ(run.window.width, 800);
  EXPECT_TRUE(stored.sound);
  // Options that ask for nothing leave the stored width in force.
  EXPECT_EQ(stored.overriddenBy(Options{}).window.width, stored.window.width);
}

}  // namespace
}  // namespace sw::app
