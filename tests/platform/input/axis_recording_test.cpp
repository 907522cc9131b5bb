#include "platform/input/axis_recording.h"

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/input/move_input.h"

namespace sw {
namespace {

std::string tempPath(const std::string& name) { return ::testing::TempDir() + "sw_input_" + name; }

void writeText(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

FloatingJoystick::Settings wholeScreen() { return {{{0.0f, 0.0f}, {1000.0f, 1000.0f}}, 100.0f, 0.1f}; }

TEST(AxisRecording, ReplayReproducesTheRecordedAxesExactly) {
  const std::string path = tempPath("record.txt");
  std::vector<Vec2> recorded;
  {
    MoveInput live(wholeScreen());
    live.startRecording(path);
    const PointerId finger = PointerId::touch(1);
    live.joystick().press(finger, {500.0f, 500.0f});
    // Odd offsets so the axes have long binary fractions that a short decimal would round.
    for (int frame = 0; frame < 40; ++frame) {
      live.joystick().drag(finger, {500.0f + 13.37f * static_cast<float>(frame % 9) - 50.0f,
                                    500.0f - 7.77f * static_cast<float>(frame % 13)});
      recorded.push_back(live.update());
    }
    live.joystick().release(finger);
    recorded.push_back(live.update());
  }
  MoveInput replayed(wholeScreen());
  replayed.startReplay(path);
  replayed.keyboard().setKey(SDL_SCANCODE_D, true);  // live input is overridden by the replay
  for (std::size_t frame = 0; frame < recorded.size(); ++frame) {
    const Vec2 axes = replayed.update();
    EXPECT_EQ(axes.x, recorded[frame].x) << "frame " << frame;
    EXPECT_EQ(axes.y, recorded[frame].y) << "frame " << frame;
  }
  EXPECT_EQ(replayed.update(), Vec2(0.0f));  // past the end
}

TEST(AxisRecording, DecimalAndHexLinesAreRead) {
  const std::string path = tempPath("mixed.txt");
  writeText(path, "0.5 -0.25\r\n-0x1p-1 +0x1.8p-1\n0 1\n");
  AxisReplay replay = AxisReplay::load(path);
  ASSERT_EQ(replay.frameCount(), 3u);
  EXPECT_EQ(replay.next(), Vec2(0.5f, -0.25f));
  EXPECT_EQ(replay.next(), Vec2(-0.5f, 0.75f));
  EXPECT_EQ(replay.next(), Vec2(0.0f, 1.0f));
  EXPECT_TRUE(replay.finished());
}

TEST(AxisRecording, MalformedReplayNamesFileAndLine) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"0 0\n0.5\n", "line 2: expected two numbers 'x y', got '0.5'"},
      {"0 0\n0 0\n\n0 0\n", "line 3: expected two numbers 'x y', got ''"},
      {"abc 0\n", "line 1: expected two numbers 'x y', got 'abc 0'"},
      {"0 0 0\n", "line 1: expected two numbers"},
      {"0x 0\n", "line 1: expected two numbers"},
      {"0 --1\n", "line 1: expected two numbers"},
      {"0 0\n1.5 0\n", "line 2: axes '1.5 0' lie outside [-1, 1]"},
  };
  const std::string path = tempPath("bad.txt");
  for (const Case& c : cases) {
    writeText(path, c.text);
    try {
      AxisReplay::load(path);
      ADD_FAILURE() << "accepted " << c.text;
    } catch (const std::runtime_error& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find("replay file '" + path + "' " + c.expected), std::string::npos) << message;
    }
  }
}

TEST(AxisRecording, MissingReplayFileIsNamed) {
  const std::string path = tempPath("does_not_exist.txt");
  EXPECT_THROW(
      {
        try {
          AxisReplay::load(path);
        } catch (const std::runtime_error& e) {
          EXPECT_EQ(std::string(e.what()), "replay file '" + path + "' cannot be opened");
          throw;
        }
      },
      std::runtime_error);
}

}  // namespace
}  // namespace sw
