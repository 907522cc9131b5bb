// Colour codes, tolerant comparison, stepping and interpolation helpers, and the random source.
#include <gtest/gtest.h>

#include <set>

#include "approx.h"
#include "platform/core/math.h"
#include "platform/core/random.h"

namespace sw {
namespace {

TEST(ColorCode, WritesThreeDecimalsPerChannel) {
  struct Case {
    Color color;
    const char* code;
  };
  // The last row checks rounding rather than truncation: 0.0004 drops to 0.000, while 0.9996
  // carries over to 1.000.
  for (const Case& c : {Case{{1, 0.5f, 0, 1}, "RGBA(1.000, 0.500, 0.000, 1.000)"},
                        Case{{0.25f, 0.125f, 0.2f, 0.5f}, "RGBA(0.250, 0.125, 0.200, 0.500)"},
                        Case{{0.0004f, 0.9996f, 1, 0}, "RGBA(0.000, 1.000, 1.000, 0.000)"}})
    EXPECT_EQ(colorCode(c.color), c.code);
}

TEST(ApproxEqual, ToleratesRoundingButNotRealDifferences) {
  struct Case {
    Vec3 offset;
    bool equal;
  };
  const Vec3 base(3, -2, 10);
  for (const Case& c : {Case{{0, 0, 0}, true}, Case{{1e-6f, 0, 0}, true}, Case{{1e-6f, 1e-6f, 1e-6f}, true},
                        Case{{1e-4f, 0, 0}, false}, Case{{0, 0, -1e-4f}, false}}) {
    SCOPED_TRACE(testing::Message() << c.offset.x << ", " << c.offset.y << ", " << c.offset.z);
    Vec3 other = base + c.offset;
    EXPECT_EQ(approxEqual(base, other), c.equal);
    Color a(0.5f, 0.5f, 0.5f, 0.5f);
    // The z offset goes into alpha, so the row with only z changed, by -1e-4, also shows that a
    // difference in alpha alone makes two colours unequal.
    Color b(0.5f + c.offset.x, 0.5f + c.offset.y, 0.5f, 0.5f + c.offset.z);
    EXPECT_EQ(approxEqual(a, b), c.equal);
  }
}

TEST(MoveTowards, StepsByAtMostTheLimitAndNeverOvershoots) {
  struct Case {
    float from, to, step, expected;
  };
  for (const Case& c : {Case{0, 10, 3, 3}, Case{0, 2, 3, 2}, Case{5, -5, 2, 3}, Case{1, 1, 0.5f, 1}})
    EXPECT_FLOAT_EQ(moveTowards(c.from, c.to, c.step), c.expected);

  EXPECT_EQ(moveTowards(Vec3(0), Vec3(10, 0, 0), 3), Vec3(3, 0, 0));
  EXPECT_EQ(moveTowards(Vec3(1), Vec3(2, 1, 1), 5), Vec3(2, 1, 1));
  // The limit applies to the length of the step, not to each axis. The way to (3, 4, 0) is 5 long,
  // so a step of 2.5 covers half of it; limiting each axis would give (2.5, 2.5, 0).
  Vec3 diagonal = moveTowards(Vec3(0), Vec3(3, 4, 0), 2.5f);
  EXPECT_THAT(diagonal, ApproxEq(Vec3(1.5f, 2, 0)));
}

TEST(LerpClamped, ClampsTheFactor) {
  struct Case {
    float t, expected;
  };
  for (const Case& c : {Case{-1, 2}, Case{0, 2}, Case{0.25f, 4}, Case{1, 10}, Case{3, 10}}) {
    SCOPED_TRACE(c.t);
    EXPECT_FLOAT_EQ(lerpClamped(2.0f, 10.0f, c.t), c.expected);
    EXPECT_THAT(lerpClamped(Vec3(2, 0, -2), Vec3(10, 8, -10), c.t),
                ApproxEq(Vec3(c.expected, c.expected - 2, -c.expected)));
    Color mixed = lerpClamped(Color(0.2f, 0, 1, 0), Color(1, 0.8f, 0.2f, 1), c.t);
    // Recovers the clamped factor from the expected scalar, which runs from 2 to 10: t = 0.25
    // expects 4, so f = (4 - 2) / 8 = 0.25, and t = 3 expects 10, so f = 1.
    float f = (c.expected - 2) / 8;
    EXPECT_THAT(mixed, ApproxEq(Color(0.2f + 0.8f * f, 0.8f * f, 1 - 0.8f * f, f)));
  }
}

TEST(RandomRange, IntegersCoverTheRangeButNeverItsEnd) {
  Random::seed(7);
  std::set<int> seen;
  for (int i = 0; i < 20000; ++i) {
    int v = Random::range(3, 8);
    ASSERT_GE(v, 3);
    ASSERT_LT(v, 8);
    seen.insert(v);
  }
  // Equality with the whole set shows that both the first value and the last one below the end
  // turn up.
  EXPECT_EQ(seen, (std::set<int>{3, 4, 5, 6, 7}));
  EXPECT_EQ(Random::range(-4, -3), -4);
  // An empty or reversed range gives its first argument back.
  EXPECT_EQ(Random::range(5, 5), 5);
  EXPECT_EQ(Random::range(5, 2), 5);
}

TEST(RandomRange, FloatsStayWithinBothEnds) {
  Random::seed(11);
  float lowest = 10, highest = -10;
  for (int i = 0; i < 20000; ++i) {
    float v = Random::range(-1.5f, 2.5f);
    ASSERT_GE(v, -1.5f);
    ASSERT_LE(v, 2.5f);
    lowest = std::min(lowest, v);
    highest = std::max(highest, v);
  }
  // Each margin of 0.05 is 1/80 of the range's width of 4, so even draws would put about 250 of
  // the 20000 in each.
  EXPECT_LT(lowest, -1.45f);
  EXPECT_GT(highest, 2.45f);
  EXPECT_EQ(Random::range(2.0f, 2.0f), 2.0f);
}

TEST(RandomSeed, RepeatsTheSequence) {
  // Integer and float draws alternate, so the comparison covers both overloads running from one
  // seed.
  auto draw = [] {
    std::vector<float> values;
    for (int i = 0; i < 50; ++i) {
      values.push_back(static_cast<float>(Random::range(0, 1000)));
      values.push_back(Random::range(0.0f, 1.0f));
    }
    return values;
  };
  Random::seed(1234);
  auto first = draw();
  Random::seed(1234);
  EXPECT_EQ(draw(), first);
  Random::seed(1235);
  EXPECT_NE(draw(), first);
}

}  // namespace
}  // namespace sw
