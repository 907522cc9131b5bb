/*
 * Checks the clock that decides when sounds end, with no audio output involved. Each start ties a
 * channel to a source for a length in seconds; advance moves time on and returns the channels that
 * finished, while isPlaying asks by source.
 */
#include "platform/audio/audio_clock.h"

#include <gtest/gtest.h>

namespace sw {
namespace {

TEST(AudioClock, ChannelsFinishWhenTheirLengthHasElapsed) {
  AudioClock clock;
  clock.start(0, 1, 0.5);
  clock.start(3, 2, 0.2);
  EXPECT_TRUE(clock.advance(0.1).empty());
  // 0.1 + 0.1 reaches the 0.2 length exactly, which already counts as finished.
  EXPECT_EQ(clock.advance(0.1), std::vector<int>{3});
  EXPECT_TRUE(clock.isPlaying(1));
  EXPECT_FALSE(clock.isPlaying(2));
  EXPECT_EQ(clock.advance(0.3), std::vector<int>{0});
  EXPECT_FALSE(clock.isPlaying(1));
  EXPECT_DOUBLE_EQ(clock.now(), 0.5);
}

TEST(AudioClock, ReusedChannelEndsItsEarlierSound) {
  // The mixer only hands out a channel whose sound has really stopped.
  AudioClock clock;
  clock.start(4, 1, 10.0);
  clock.start(4, 2, 1.0);
  EXPECT_FALSE(clock.isPlaying(1));
  EXPECT_TRUE(clock.isPlaying(2));
}

TEST(AudioClock, StopForgetsOnlyThatSource) {
  AudioClock clock;
  clock.start(0, 1, 1.0);
  clock.start(1, 2, 1.0);
  clock.start(2, 1, 1.0);
  // Source 1 held channels 0 and 2; stop returns both so the caller can act on them.
  EXPECT_EQ(clock.stop(1), (std::vector<int>{0, 2}));
  EXPECT_FALSE(clock.isPlaying(1));
  EXPECT_TRUE(clock.isPlaying(2));
}

// A gap is filled first: with 0, 1 and 3 busy the answer is 2. With all channels below the limit
// busy it is -1.
TEST(AudioClock, TheFirstFreeChannelIsTheLowestTheClockDoesNotHold) {
  struct Case {
    std::vector<int> busy;
    int limit;
    int expected;
  };
  for (const Case& c :
       {Case{{}, 4, 0}, Case{{1, 2}, 4, 0}, Case{{0, 1, 3}, 4, 2}, Case{{0, 1, 2, 3}, 4, -1}, Case{{0, 1}, 8, 2}}) {
    AudioClock clock;
    for (int channel : c.busy) clock.start(channel, 1, 1.0);
    EXPECT_EQ(clock.firstFreeChannel(c.limit), c.expected) << "busy " << c.busy.size() << ", limit " << c.limit;
  }
}

}  // namespace
}  // namespace sw
