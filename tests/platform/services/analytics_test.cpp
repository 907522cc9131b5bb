/*
 * Checks that the local analytics writes one JSON object per line to a file and echoes each event
 * to the debug log. The fixture derives a file path from the running test's name. Tests send
 * events through analytics objects and then read the file or the captured log back.
 */
#include "platform/services/analytics.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/log.h"

namespace sw {
namespace {

std::vector<nlohmann::json> readLines(const std::string& path) {
  std::vector<nlohmann::json> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  return lines;
}

class LocalPublisherAnalyticsTest : public ::testing::Test {
protected:
  void SetUp() override {
    path_ = (std::filesystem::temp_directory_path() /
             ("sw_analytics_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".jsonl"))
                .string();
    // Events are appended, so a file left behind by an interrupted run would add to the line
    // count.
    std::filesystem::remove(path_);
  }
  void TearDown() override { std::filesystem::remove(path_); }
  std::string path_;
};

TEST_F(LocalPublisherAnalyticsTest, EveryEventIsOneLineInCallOrder) {
  {
    LocalPublisherAnalytics analytics(path_);
    analytics.gameplayStarted();
    analytics.levelStarted(7);
    analytics.levelCompleted();
  }
  LocalPublisherAnalytics later(path_);  // a new run appends
  later.levelFailed();
  later.mainMenuLoaded();

  auto lines = readLines(path_);
  ASSERT_EQ(lines.size(), 5u);
  const char* expected[] = {"gameplayStarted", "levelStarted", "levelCompleted", "levelFailed", "mainMenuLoaded"};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i]["event"], expected[i]);
    EXPECT_TRUE(lines[i]["time"].is_string());
  }
  EXPECT_EQ(lines[1]["argument"], 7);
  // Indexing a non-const JSON object gives null for an absent key too, so this holds whether the
  // field is missing or null.
  EXPECT_TRUE(lines[0]["argument"].is_null());
}

// Moves on by one character after a hit, so overlapping matches count: "aa" is found 3 times in
// "aaaa".
std::size_t count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST_F(LocalPublisherAnalyticsTest, EventsAreLoggedAndAnUnwritableFileWarnsOnce) {
  const log::Level before = log::level();
  log::setLevel(log::Level::Debug);
  log::Capture capture;
  // SetUp removed path_, so this path has no parent folders. Two events fail to reach the file,
  // yet just one warning may appear.
  LocalPublisherAnalytics analytics((std::filesystem::path(path_) / "no" / "such" / "folder.jsonl").string());
  analytics.levelStarted(3);
  analytics.levelFailed();
  log::setLevel(before);
  EXPECT_EQ(count(capture.text(), "debug: publisher analytics: {\"event\":\"levelStarted\",\"argument\":3"), 1u)
      << capture.text();
  EXPECT_EQ(count(capture.text(), "warning: "), 1u) << capture.text();
  EXPECT_TRUE(capture.contains("folder.jsonl"));
}

}  // namespace
}  // namespace sw
