/*
 * Records the axes a MoveInput produces, replays them into a second one and expects the same
 * values bit for bit, then feeds the reader damaged, endless, missing or mismatched recordings and
 * checks the error text. On the way out, startRecording opens the file with the run's identity and
 * each update adds a frame; on the way back, startReplay checks that identity and update returns
 * the stored frames in order. A recording has to be closed before it is replayed, so writers live
 * in inner scopes. The tests share only kRun and the temp folder, where each uses a file name of
 * its own.
 */
#include "platform/input/axis_recording.h"

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/input/move_input.h"

namespace sw {
namespace {

// TempDir ends with a path separator, so the name can be appended directly.
std::string tempPath(const std::string& name) { return ::testing::TempDir() + "sw_input_" + name; }

// The stream is a temporary that closes at the end of the statement, so the text is on disk before
// a loader opens the file.
void writeText(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// World 1, level 3, seed 42 and a fixed step of a sixtieth of a second. A step of 0 stands for
// real frame times, as the last case of the identity test shows.
const RecordingIdentity kRun{1, 3, 42, 1.0 / 60.0};

FloatingJoystick::Settings wholeScreen() { return {{{0.0f, 0.0f}, {1000.0f, 1000.0f}}, 100.0f, 0.1f}; }

TEST(AxisRecording, ReplayReproducesTheRecordedAxesExactly) {
  const std::string path = tempPath("record.txt");
  std::vector<Vec2> recorded;
  {
    // This scope destroys the recording input before the replay opens the same file.
    MoveInput live(wholeScreen());
    live.startRecording(path, kRun);
    const PointerId finger = PointerId::touch(1);
    live.joystick().press(finger, {500.0f, 500.0f});
    // Odd offsets so the axes have long binary fractions that a short decimal would round.
    for (int frame = 0; frame < 40; ++frame) {
      // The two cycles of 9 and 13 frames share no factor, so no position repeats within the 40
      // frames. Frame 10, for example, drags to x = 500 + 13.37 - 50 = 463.37 and y = 500 - 77.7 =
      // 422.3.
      live.joystick().drag(finger, {500.0f + 13.37f * static_cast<float>(frame % 9) - 50.0f,
                                    500.0f - 7.77f * static_cast<float>(frame % 13)});
      recorded.push_back(live.update());
    }
    // The frame after the release is recorded too, which makes 41 frames and covers the return
    // from a held stick.
    live.joystick().release(finger);
    recorded.push_back(live.update());
  }
  MoveInput replayed(wholeScreen());
  replayed.startReplay(path, kRun);
  replayed.keyboard().setKey(SDL_SCANCODE_D, true);  // live input is overridden by the replay
  for (std::size_t frame = 0; frame < recorded.size(); ++frame) {
    const Vec2 axes = replayed.update();
    // EXPECT_EQ compares floats with ==, so a single rounded bit in the text form would fail here.
    EXPECT_EQ(axes.x, recorded[frame].x) << "frame " << frame;
    EXPECT_EQ(axes.y, recorded[frame].y) << "frame " << frame;
  }
  // The D key is still held, so a zero here also shows that the finished replay does not hand this
  // frame to live input.
  EXPECT_EQ(replayed.update(), Vec2(0.0f));  // past the end
}

TEST(AxisRecording, DecimalAndHexLinesAreRead) {
  const std::string path = tempPath("mixed.txt");
  // Covers a CRLF line end, signs and hex floats in a file without a header line: -0x1p-1 is -0.5,
  // and +0x1.8p-1 is 1.5 / 2 = 0.75.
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
  // The second line has 300 zeros, a space and a zero, 302 characters against the limit of 256.
  // The string has to outlive the table, which keeps only a pointer into it.
  const std::string longLine = "0 0\n" + std::string(300, '0') + " 0\n";
  // Each expected text is searched for as a part of the message, so some entries give only its
  // start. The 1.5 case parses as two numbers and fails on range alone, and the last two separate
  // a damaged header from a sound one of an unsupported format.
  const Case cases[] = {
      {"0 0\n0.5\n", "line 2: expected two numbers 'x y', got '0.5'"},
      {longLine.c_str(), "line 2: is longer than 256 characters"},
      {"0 0\n0 0\n\n0 0\n", "line 3: expected two numbers 'x y', got ''"},
      {"abc 0\n", "line 1: expected two numbers 'x y', got 'abc 0'"},
      {"0 0 0\n", "line 1: expected two numbers"},
      {"0x 0\n", "line 1: expected two numbers"},
      {"0 --1\n", "line 1: expected two numbers"},
      {"0 0\n1.5 0\n", "line 2: axes '1.5 0' lie outside [-1, 1]"},
      // Damaged bytes are shown escaped, never written raw into the log.
      {"0 0\n\x01\xff\x1b[2J 0\n", "line 2: expected two numbers 'x y', got '\\x01\\xff\\x1b[2J 0'"},
      {"# stonewright input recording 1 world 0 level\n0 0\n", "line 1: the recording's header is damaged"},
      {"# stonewright input recording 9 world 0 level 0 seed 1 frame 0\n", "line 1: recording format 9 is not"},
  };
  const std::string path = tempPath("bad.txt");
  for (const Case& c : cases) {
    writeText(path, c.text);
    try {
      AxisReplay::load(path);
      ADD_FAILURE() << "accepted " << c.text;
    } catch (const std::runtime_error& e) {
      const std::string message = e.what();
      // Path and expected text are joined into one search, so the line number must directly follow
      // the file's name.
      EXPECT_NE(message.find("replay file '" + path + "' " + c.expected), std::string::npos) << message;
    }
  }
}

// A file without line ends is refused at its first line, not read into memory to its end.
TEST(AxisRecording, AnEndlessFileIsRefusedAtItsFirstLine) {
  try {
    AxisReplay::load("/dev/zero");
    ADD_FAILURE() << "read an endless file";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("line 1: is longer than"), std::string::npos) << e.what();
  }
}

TEST(AxisRecording, MissingReplayFileIsNamed) {
  const std::string path = tempPath("does_not_exist.txt");
  // The inner catch checks the wording and rethrows, so that EXPECT_THROW can still check the
  // type. A load that throws nothing fails there as well.
  EXPECT_THROW(
      {
        try {
          AxisReplay::load(path);
        } catch (const std::runtime_error& e) {
          EXPECT_TRUE(std::string(e.what()).starts_with("replay file '" + path + "' cannot be opened: ")) << e.what();
          throw;
        }
      },
      std::runtime_error);
}

TEST(AxisRecording, AFolderIsNoReplay) {
  try {
    // On Linux a folder can be opened for reading and only the read fails, so a successful open
    // does not prove that there is a file to parse.
    AxisReplay::load(::testing::TempDir());
    ADD_FAILURE() << "a folder was read as a recording";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("is a folder"), std::string::npos) << e.what();
  }
}

TEST(AxisRecording, ARecordingOfAnotherRunIsRefusedNamingBoth) {
  const std::string path = tempPath("identity.txt");
  {
    // The recorder's scope ends before any replay starts, leaving a finished recording of one
    // frame.
    AxisRecorder recorder(path, kRun);
    recorder.write(Vec2(1, 0));
  }
  struct Case {
    RecordingIdentity run;
    const char* differs;
  };
  // Each run differs from kRun in exactly one field, so a refusal can only come from that field,
  // and the message must show the refused run's value for it.
  const Case cases[] = {{{0, 3, 42, 1.0 / 60.0}, "world 0"},
                        {{1, 4, 42, 1.0 / 60.0}, "level 4"},
                        {{1, 3, 7, 1.0 / 60.0}, "seed 7"},
                        {{1, 3, 42, 0.0}, "real frame times"}};
  for (const Case& c : cases) {
    MoveInput input(wholeScreen());
    try {
      input.startReplay(path, c.run);
      ADD_FAILURE() << "accepted a replay for " << describe(c.run);
    } catch (const std::runtime_error& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find("recorded on world 1, level 3, seed 42"), std::string::npos) << message;
      EXPECT_NE(message.find(c.differs), std::string::npos) << message;
    }
  }
  // The matching run is still accepted after four refusals, so the cases above failed on identity
  // and not on the file itself.
  MoveInput same(wholeScreen());
  same.startReplay(path, kRun);
  EXPECT_EQ(same.update(), Vec2(1, 0));
}

TEST(AxisRecording, AFullDiskIsReportedOnceAndPlayGoesOn) {
  log::Capture capture;
  MoveInput input(wholeScreen());
  input.startRecording("/dev/full", kRun);
  // Opening /dev/full succeeds and writing to it fails, but buffered output shows that only when
  // it is flushed. At four bytes or more a line, 5000 frames give at least 20,000 bytes.
  for (int frame = 0; frame < 5000; ++frame) input.update();  // more than any write buffer holds
  std::size_t reports = 0;
  // Searching again from one past the last hit counts every occurrence, so a report repeated per
  // frame would raise the count above 1.
  for (auto at = capture.text().find("cannot be written"); at != std::string::npos;
       at = capture.text().find("cannot be written", at + 1))
    ++reports;
  EXPECT_EQ(reports, 1u) << capture.text();
  EXPECT_NE(capture.text().find("going on without recording"), std::string::npos);
}

}  // namespace
}  // namespace sw
