// The browser build reads its options from the page's address through the command line's table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/options.h"

namespace {

using Args = std::vector<std::string>;

// Each part of the query becomes an option with its dashes added, and a value becomes an argument
// of its own: levels=2 gives --levels and 2. Values are decoded, so %2C turns into a comma and +
// into a space.
TEST(PageAddress, GivesTheCommandLineOfItsOptions) {
  struct Case {
    const char* query;
    Args args;
  };
  for (const Case& c : {
           Case{"?autoplay&levels=2&seed=3&mute", {"--autoplay", "--levels", "2", "--seed", "3", "--mute"}},
           Case{"", {}}, Case{"?", {}},
           Case{"autoplay&&levels=1&", {"--autoplay", "--levels", "1"}},  // empty parts are nothing
           Case{"?safe-area=0%2C88%2C0%2C34&scene=World1", {"--safe-area", "0,88,0,34", "--scene", "World1"}},
           Case{"?scene=My+World", {"--scene", "My World"}},
           Case{"?scene=%zz", {"--scene", "%zz"}},  // a broken escape stays as it is
       }) {
    std::string error;
    const auto args = sw::app::argumentsFromQuery(c.query, error);
    ASSERT_TRUE(args) << c.query << ": " << error;
    EXPECT_EQ(*args, c.args) << c.query;
  }
}

// One bad part refuses the whole query, even after a good one, as in ?autoplay&headless. Names are
// written without dashes in an address, so --autoplay counts as unknown. The messages are compared
// in full, so rewording one means changing its case here.
TEST(PageAddress, RefusesWhatAPageCannotUse) {
  struct Case {
    const char* query;
    const char* error;
  };
  for (const Case& c : {
           Case{"?bogus", "unknown option bogus in the page's address"},
           Case{"?--autoplay", "unknown option --autoplay in the page's address"},
           Case{"?autoplay&headless", "headless has no effect in a page"},
           Case{"?prefs=/tmp/p.sqlite", "prefs has no effect in a page"},
           Case{"?screenshot=x.png", "screenshot has no effect in a page"},
           Case{"?gles", "gles has no effect in a page"},
           Case{"?levels", "levels needs a value, as in levels=N"},
           Case{"?mute=1", "mute takes no value, got mute=1"},
       }) {
    std::string error;
    EXPECT_FALSE(sw::app::argumentsFromQuery(c.query, error)) << c.query;
    EXPECT_EQ(error, c.error) << c.query;
  }
}

TEST(PageAddress, ItsOptionsMeetTheSameChecksAsTheCommandLine) {
  std::string error;
  // The query passes this step because levels has its value; that it needs autoplay is found only
  // by parseOptions(), whose message therefore uses the command line's spelling.
  const auto args = sw::app::argumentsFromQuery("?levels=2", error);
  ASSERT_TRUE(args) << error;
  EXPECT_FALSE(sw::app::parseOptions(*args, error));
  EXPECT_EQ(error, "--levels has no effect without --autoplay");
  const auto parsed = sw::app::parseOptions(*sw::app::argumentsFromQuery("?autoplay&levels=2&seed=3", error), error);
  ASSERT_TRUE(parsed) << error;
  EXPECT_TRUE(parsed->autoplay);
  EXPECT_EQ(parsed->levels, 2);
  EXPECT_EQ(parsed->seed, 3u);
}

}  // namespace
