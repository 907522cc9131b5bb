#include "flow/main_menu.h"

#include <sqlite3.h>

#include "flow_fixture.h"
#include "game_base/vocabulary.h"

namespace sw::test {
namespace {

class MainMenuTest : public FlowFixture {
protected:
  void boot() { scene().createObject("Menu")->addComponent<MainMenu>(); }
  // A value of any SQLite type, as another program could leave it.
  void storeRaw(const std::string& key, const std::string& value) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(store_.path().c_str(), &db), SQLITE_OK);
    const std::string sql = "INSERT OR REPLACE INTO prefs VALUES('" + key + "', " + value + ", NULL)";
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    sqlite3_close(db);
  }
};

TEST_F(MainMenuTest, AFreshInstallSetsTheCounterAndTheFlag) {
  boot();
  EXPECT_EQ(store_.getInt(vocab::pref::LevelProgress), 1);
  EXPECT_EQ(store_.getInt(vocab::pref::FirstLaunch), 1);
}

// Only a store without a counter is a first launch: a damaged flag is mended, the counter kept.
TEST_F(MainMenuTest, ADamagedFirstLaunchFlagKeepsTheCounter) {
  for (const char* flag : {"", "'yes'", "1.5", "1000000000000", "x'01'"}) {
    store_.setInt(vocab::pref::LevelProgress, 12);
    if (*flag) storeRaw(vocab::pref::FirstLaunch, flag);
    boot();
    EXPECT_EQ(store_.getInt(vocab::pref::LevelProgress), 12) << "FirstLaunch " << flag;
    EXPECT_EQ(store_.getInt(vocab::pref::FirstLaunch), 1) << "FirstLaunch " << flag;
    storeRaw(vocab::pref::FirstLaunch, "NULL");
  }
}

// A second copy started on the same empty store read the flag before the first wrote it.
TEST_F(MainMenuTest, ALateFirstLaunchLeavesACounterAlreadyThere) {
  boot();
  store_.setInt(vocab::pref::LevelProgress, 5);
  MainMenu late;
  late.FirstLaunch();
  EXPECT_EQ(store_.getInt(vocab::pref::LevelProgress), 5);
}

}  // namespace
}  // namespace sw::test
