// The manual page is written from the table --help lists, so the two cannot drift apart.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/options.h"

namespace {

// The page as a reader sees its text: roff's minus signs and font changes taken out.
std::string plain(std::string page) {
  const std::pair<std::string, std::string> marks[] = {{"\\-", "-"}, {"\\fB", ""}, {"\\fI", ""}, {"\\fR", ""}};
  for (const auto& [mark, text] : marks)
    for (std::size_t at = page.find(mark); at != std::string::npos; at = page.find(mark, at + text.size()))
      page.replace(at, mark.size(), text);
  return page;
}

TEST(ManPage, EveryOptionOfTheHelpAppearsWithItsValueAndText) {
  const std::string page = sw::app::manPage("1.2.3");
  ASSERT_TRUE(page.starts_with(".TH STONEWRIGHT 6 ")) << page;
  EXPECT_NE(page.find("stonewright 1.2.3"), std::string::npos);
  const std::string text = plain(page);
  std::istringstream help(sw::app::helpText());
  int options = 0;
  for (std::string line; std::getline(help, line);) {
    if (!line.starts_with("  --")) continue;
    ++options;
    // "  --frames N               stop after N frames": the option and value, then the text.
    const std::size_t gap = line.find("  ", 2);
    ASSERT_NE(gap, std::string::npos) << line;
    const std::string option = line.substr(2, gap - 2);
    const std::string about = line.substr(line.find_first_not_of(' ', gap));
    EXPECT_NE(text.find(".TP\n" + option + "\n" + about + "\n"), std::string::npos) << option;
    EXPECT_NE(page.find("\\-\\-" + option.substr(2, option.find(' ') - 2)), std::string::npos)
        << option << " is not written with roff's minus signs";
  }
  EXPECT_GE(options, 20);
}

}  // namespace
