// The demo scene drawn in a real window (the test command runs under Xvfb with Mesa): palette
// colours where the objects project, a shadow beside a lit object, and the title's text pixels;
// through a GL 3.3 core context and through the GLES 3.0 one the browser build draws with.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "platform/core/math.h"
#include "platform/render/camera.h"
#include "platform/render/image.h"
#include "run_game.h"

namespace {

struct Rgb {
  int r, g, b;
};

// The parameter is the option that picks the context ("" for the desktop's default).
class DemoScreenshot : public testing::TestWithParam<std::string> {
protected:
  struct Shot {
    bool loaded = false;
    sw::Image image;
    std::string output;
  };
  // One run per context, shared by the tests.
  static const Shot& shotFor(const std::string& option) {
    static std::map<std::string, Shot> shots;
    if (auto found = shots.find(option); found != shots.end()) return found->second;
    Shot& shot = shots[option];
    const std::string name = option.empty() ? "demo" : "demo-gles";
    const std::string file = tempPath(name + ".png");
    if (runGame("--scene Demo --mute --frames 5 " + option + " --screenshot " + file + " --prefs " +
                    tempPath(name + ".sqlite"),
                &shot.output) == 0)
      shot.loaded = sw::readPng(file, shot.image);
    return shot;
  }
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display: run under xvfb-run";
    const Shot& shot = shotFor(GetParam());
    ASSERT_TRUE(shot.loaded) << shot.output;
    // The log names the context the window got: Mesa's ES one really was made.
    if (GetParam() == "--gles") {
      ASSERT_NE(shot.output.find("OpenGL OpenGL ES 3."), std::string::npos) << shot.output;
    }
    shot_ = &shot.image;
    ASSERT_EQ(shot_->width, 1280);
    ASSERT_EQ(shot_->height, 720);
    // The demo's camera object: position (0, 7, -12), turned 30 degrees down, field of view 55.
    camera_.position = {0, 7, -12};
    camera_.rotation = sw::quatFromEuler({30, 0, 0});
    camera_.verticalFovDegrees = 55;
    camera_.viewportSize = {1280, 720};
  }

  Rgb at(const sw::Vec3& world) const {
    sw::Vec3 s = camera_.worldToScreen(world);
    EXPECT_GT(s.z, 0) << "behind the camera";
    return pixel(static_cast<int>(s.x), static_cast<int>(s.y));
  }
  Rgb pixel(int x, int y) const {
    const std::uint8_t* p = shot_->pixel(x, y);
    return {p[0], p[1], p[2]};
  }
  static int brightness(Rgb c) { return c.r + c.g + c.b; }

  sw::Camera camera_;
  const sw::Image* shot_ = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Contexts, DemoScreenshot, testing::Values("", "--gles"),
                         [](const testing::TestParamInfo<std::string>& context) {
                           return context.param.empty() ? std::string("Gl33Core") : std::string("Gles30");
                         });

TEST_P(DemoScreenshot, PaletteColoursWhereTheObjectsProject) {
  Rgb red = at({-4, 1, -1});  // the box's face towards the camera
  EXPECT_GT(red.r, 120);
  EXPECT_LT(red.g, red.r / 2);
  EXPECT_LT(red.b, red.r / 2);
  Rgb blue = at({-1, 1, -0.5f});
  EXPECT_GT(blue.b, blue.r + 40);
  EXPECT_GT(blue.b, blue.g);
  Rgb yellow = at({1.5f, 0.75f, -0.7f});
  EXPECT_GT(yellow.r, yellow.b + 60);
  EXPECT_GT(yellow.g, yellow.b + 60);
  // The own-material box is tinted teal while the other users of its shared red stay red.
  Rgb teal = at({-1, 0.6f, 3.4f});
  EXPECT_GT(teal.g, teal.r + 40);
  EXPECT_GT(teal.b, teal.r + 40);
}

TEST_P(DemoScreenshot, GroundIsDarkerWhereTheLightIsBlocked) {
  Rgb lit = at({6, 0, -6});
  int darkest = brightness(lit);
  // Somewhere on the ground next to the big box lies its shadow.
  for (float dx = -3; dx <= 3; dx += 0.25f)
    for (float dz = -3; dz <= 3; dz += 0.25f) {
      if (std::abs(dx) < 1.2f && std::abs(dz) < 1.2f) continue;  // under the box itself
      sw::Vec3 s = camera_.worldToScreen({-4 + dx, 0.01f, dz});
      Rgb c = pixel(static_cast<int>(s.x), static_cast<int>(s.y));
      bool groundHue = c.g >= c.r && c.g >= c.b;
      if (groundHue) darkest = std::min(darkest, brightness(c));
    }
  EXPECT_LT(darkest, brightness(lit) * 3 / 4);
}

TEST_P(DemoScreenshot, TheTitleLabelDrawsTextInsideItsRectangle) {
  // The title panel spans x 20..520 and y 640..700 (from the bottom) on a 1280 x 720 screen.
  int bright = 0, dark = 0;
  for (int y = 642; y < 698; ++y)
    for (int x = 36; x < 500; ++x) {
      int b = brightness(pixel(x, y));
      if (b > 600) ++bright;
      if (b < 250) ++dark;
    }
  EXPECT_GT(bright, 400) << "white glyph pixels";
  EXPECT_GT(dark, 5000) << "the panel behind the text";
  // Outside the panel the sky shows, bright blue and without text.
  Rgb sky = pixel(700, 690);
  EXPECT_GT(sky.b, sky.r);
}

// The built-in player gives up on the level after half a second, long before frame 1000.
TEST(ScreenshotOfARunThatEndsSooner, IsReportedAsNotWritten) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display: run under xvfb-run";
  const std::string file = tempPath("never.png");
  std::string out;
  EXPECT_EQ(runGame("--autoplay --max-seconds 0.5 --frames 1000 --mute --window 640x360 --screenshot " + file +
                        " --prefs " + tempPath("sooner.sqlite"),
                    &out),
            1);
  EXPECT_NE(out.find("before the frame --screenshot waits for (1000): no screenshot written to " + file),
            std::string::npos)
      << out;
  EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
