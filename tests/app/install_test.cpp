// An installed game runs from its prefix alone: binary, assets, menu entry, icon and metadata.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "run_game.h"

namespace {

namespace fs = std::filesystem;

// Runs the command through the shell and reads its output to the end before pclose(), so a
// talkative command cannot block on a full pipe. Returns -1 when the pipe cannot be opened or the
// shell did not exit normally. The redirect is added at the end, so in a chain such as the one
// runInstalled() builds it covers the last command only.
int run(const std::string& command, std::string* output = nullptr) {
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return -1;
  std::string text;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
  const int status = pclose(pipe);
  // Filled for failing commands too, since the tests print it to explain a wrong exit code.
  if (output) *output = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Installs the build once for the whole suite, and the tests share that tree. Each test asserts
// installed_ before it looks at the tree.
class Installed : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    prefix_ = new fs::path(tempPath("prefix"));
    // Starts from nothing, so a file found later was put there by this install.
    fs::remove_all(*prefix_);
    std::string output;
    installed_ = run(std::string("cmake --install ") + SW_BUILD_DIR + " --prefix " + prefix_->string(), &output) == 0;
    if (!installed_) ADD_FAILURE() << output;
  }
  static void TearDownTestSuite() {
    fs::remove_all(*prefix_);
    delete prefix_;
  }

  // The installed binary, run from another folder with no asset override.
  static int runInstalled(const std::string& arguments, std::string* output) {
    // After cd / a relative path in the arguments would resolve against the root, so callers give
    // --prefs a path from tempPath().
    return run("cd / && env -u STONEWRIGHT_ASSETS " + (*prefix_ / "games/stonewright").string() + " " + arguments,
               output);
  }

  // Owned by the suite: null until SetUpTestSuite() and deleted in TearDownTestSuite().
  static inline fs::path* prefix_ = nullptr;
  static inline bool installed_ = false;
};

TEST_F(Installed, FilesLandWhereDesktopsLookForThem) {
  ASSERT_TRUE(installed_);
  // The paths are relative to the prefix. EXPECT rather than ASSERT lets one run name every
  // missing file.
  for (const char* file :
       {"games/stonewright", "share/stonewright/scenes/build.json",
        "share/applications/org.stonewright.Stonewright.desktop",
        "share/metainfo/org.stonewright.Stonewright.metainfo.xml",
        "share/icons/hicolor/48x48/apps/org.stonewright.Stonewright.png",
        "share/icons/hicolor/64x64/apps/org.stonewright.Stonewright.png",
        "share/icons/hicolor/128x128/apps/org.stonewright.Stonewright.png",
        "share/icons/hicolor/256x256/apps/org.stonewright.Stonewright.png",
        "share/icons/hicolor/scalable/apps/org.stonewright.Stonewright.svg", "share/man/man6/stonewright.6.gz",
        "share/doc/stonewright/copyright", "share/doc/stonewright/changelog.gz"})
    EXPECT_TRUE(fs::exists(*prefix_ / file)) << file;
  // The menus' icons are the only copy.
  EXPECT_FALSE(fs::exists(*prefix_ / "share/stonewright/icons"));
}

TEST_F(Installed, MenuEntryValidatesAndNamesTheWindowsClass) {
  ASSERT_TRUE(installed_);
  const fs::path entry = *prefix_ / "share/applications/org.stonewright.Stonewright.desktop";
  std::string output;
  EXPECT_EQ(run("desktop-file-validate " + entry.string(), &output), 0) << output;
  // SDL names the window's class after the binary, and docks match the window to the entry by it.
  std::ifstream in(entry);
  // windowClass stays empty when the entry has no StartupWMClass line, and the comparison below
  // then fails.
  std::string line, windowClass;
  while (std::getline(in, line))
    if (line.starts_with("StartupWMClass=")) windowClass = line.substr(line.find('=') + 1);
  EXPECT_EQ(windowClass, "stonewright");
  EXPECT_TRUE(fs::exists(*prefix_ / "games" / windowClass));
}

TEST_F(Installed, MetadataValidates) {
  ASSERT_TRUE(installed_);
  std::string output;
  // --no-net keeps the validator off the network, so the result does not hang on a connection.
  EXPECT_EQ(run("appstreamcli validate --no-net " +
                    (*prefix_ / "share/metainfo/org.stonewright.Stonewright.metainfo.xml").string(),
                &output),
            0)
      << output;
}

TEST_F(Installed, BinaryPlaysFromItsPrefixWithoutTheSourceTree) {
  ASSERT_TRUE(installed_);
  const std::string prefs = tempPath("installed.sqlite");
  std::string output;
  const int code = runInstalled("--headless --frames 30 --verbose --prefs " + prefs, &output);
  EXPECT_EQ(code, 0) << output;
  // The expected path is canonical, with symbolic links resolved, because the text is compared as
  // the log writes it; a temporary folder reached through a link would not match otherwise.
  EXPECT_NE(output.find("assets from " + fs::weakly_canonical(*prefix_ / "share/stonewright").string()),
            std::string::npos)
      << output;
  fs::remove(prefs);
}

TEST_F(Installed, WindowTakesItsIconFromTheMenusIcons) {
  ASSERT_TRUE(installed_);
  const std::string prefs = tempPath("installed-window.sqlite");
  std::string output;
  // Without --headless the run opens a window, which the icon is for. Two frames are enough, and
  // the test then requires that the output does not mention readPng.
  const int code = runInstalled("--frames 2 --mute --window 320x320 --prefs " + prefs, &output);
  EXPECT_EQ(code, 0) << output;
  EXPECT_EQ(output.find("readPng"), std::string::npos) << output;
  fs::remove(prefs);
}

}  // namespace
