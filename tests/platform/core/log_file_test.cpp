/*
 * Checks that the log keeps its disk use bounded. A file already at 2 MiB is moved to a .1 name on
 * opening, and a long session leaves two files of about 1 MiB each. The fixture gives each process
 * its own folder and closes the log before deleting it.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/log.h"

namespace sw {
namespace {

namespace fs = std::filesystem;

class LogFile : public ::testing::Test {
protected:
  LogFile() : folder_(fs::path(testing::TempDir()) / ("sw_log_" + std::to_string(::getpid()))) {
    fs::create_directories(folder_);
    path_ = (folder_ / "stonewright.log").string();
  }
  ~LogFile() override {
    log::closeFile();
    fs::remove_all(folder_);
  }

  fs::path folder_;
  std::string path_;
};

TEST_F(LogFile, ALargeLogIsSetAsideWhenOpened) {
  std::ofstream(path_) << std::string(2 << 20, 'x');
  ASSERT_TRUE(log::openFile(path_));
  log::info("fresh start");
  log::closeFile();
  EXPECT_EQ(fs::file_size(path_ + ".1"), std::uintmax_t{2} << 20);
  EXPECT_LT(fs::file_size(path_), 100u);
}

TEST_F(LogFile, ALongSessionNeverTakesMoreThanTwoLogs) {
  ASSERT_TRUE(log::openFile(path_));
  const std::string line(1000, 'y');
  // The lines go to standard error too; keep them out of the test's output.
  const int saved = ::dup(2);
  std::FILE* quiet = std::freopen("/dev/null", "w", stderr);
  for (int i = 0; i < 3000; ++i) log::info(line);  // about 3 MB in all
  // Flush while descriptor 2 still leads to /dev/null, or buffered lines could appear after it is
  // restored.
  std::fflush(stderr);
  ::dup2(saved, 2);
  ::close(saved);
  // Checked only now, because a failed assertion returns at once and would leave standard error
  // redirected.
  ASSERT_NE(quiet, nullptr);
  log::closeFile();
  EXPECT_LE(fs::file_size(path_), (1u << 20) + 2000);
  EXPECT_LE(fs::file_size(path_ + ".1"), (1u << 20) + 2000);
  EXPECT_FALSE(fs::exists(path_ + ".2"));
}

}  // namespace
}  // namespace sw
