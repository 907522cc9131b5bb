/*
 * Checks the two steps that turn screen insets into layout: parseSafeAreaInsets reads the text
 * into a rect in pixels, and safeAreaAnchors divides that rect by the screen size to get
 * fractions. Unusable input must end in std::invalid_argument from either step.
 */
#include "platform/ui/safe_area_anchors.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace sw {
namespace {

TEST(SafeArea, PhoneNotchAreaBecomesAnchors) {
  const AnchorRange anchors = safeAreaAnchors({{0.0f, 63.0f}, {1080.0f, 2214.0f}}, {1080.0f, 2340.0f});
  EXPECT_FLOAT_EQ(anchors.min.x, 0.0f);
  // The rect is given as position and size, so the upper anchor comes from 63 + 2214 = 2277.
  EXPECT_FLOAT_EQ(anchors.min.y, 63.0f / 2340.0f);
  EXPECT_FLOAT_EQ(anchors.max.x, 1.0f);
  EXPECT_FLOAT_EQ(anchors.max.y, 2277.0f / 2340.0f);
}

TEST(SafeArea, AnchorsFromInsetsCoverTheSafeRect) {
  const Vec2 screen{2340.0f, 1080.0f};
  const ScreenRect safe = parseSafeAreaInsets("88,0,132,40.5", screen);
  // The order is left, top, right, bottom, with y counted from the bottom: the last value, 40.5,
  // becomes position y, and the width loses 88 + 132 = 220.
  EXPECT_EQ(safe, (ScreenRect{{88.0f, 40.5f}, {2340.0f - 220.0f, 1080.0f - 40.5f}}));
  const AnchorRange anchors = safeAreaAnchors(safe, screen);
  EXPECT_FLOAT_EQ(anchors.min.x * screen.x, 88.0f);
  EXPECT_FLOAT_EQ(anchors.max.x * screen.x, 2340.0f - 132.0f);
  EXPECT_FLOAT_EQ(anchors.max.y, 1.0f);
}

TEST(SafeArea, EmptyScreenIsRejected) {
  // One side of zero is enough to reject the screen, as the anchors are divided by both.
  EXPECT_THROW(safeAreaAnchors({{0.0f, 0.0f}, {10.0f, 10.0f}}, {0.0f, 100.0f}), std::invalid_argument);
}

struct BadInsets {
  const char* text;
  const char* expectedPart;
};

TEST(SafeArea, BadInsetTextSaysWhatIsWrong) {
  const BadInsets cases[] = {
      {"", "left inset '' is not a number"},
      {"0,63,0", "fewer than four values"},
      {"0,63,0,63,5", "more than four values"},
      {"0,abc,0,63", "top inset 'abc' is not a number"},
      {"0,63,0,6x", "bottom inset '6x' is not a number"},
      {"0,63,-1,63", "right inset is negative"},
      {"600,0,600,0", "insets leave no room on a 1080 x 2340 screen"},
  };
  for (const BadInsets& c : cases) {
    try {
      parseSafeAreaInsets(c.text, {1080.0f, 2340.0f});
      ADD_FAILURE() << "accepted '" << c.text << "'";
    } catch (const std::invalid_argument& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find(c.expectedPart), std::string::npos) << message;
      // The message must also quote the whole input, not just the value at fault.
      EXPECT_NE(message.find(std::string("'") + c.text + "'"), std::string::npos) << message;
    }
  }
}

}  // namespace
}  // namespace sw
