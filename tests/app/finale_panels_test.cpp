// The end of a level as a person sees it in the window (the test command runs under Xvfb with
// Mesa): the result rows in the ranked characters' colours with their counts, the title and the
// panel's buttons, on a landscape screen and on a phone's portrait one.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>

#include "app/platform_frame.h"
#include "app/registration.h"
#include "app/session.h"
#include "building/building.h"
#include "competitors/competitors.h"
#include "flow/main_game.h"
#include "platform/audio/audio_device.h"
#include "platform/core/engine.h"
#include "platform/data/scene_file.h"
#include "platform/render/camera_component.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/image.h"
#include "platform/services/haptics.h"
#include "platform/storage/preference_store.h"
#include "platform/ui/canvas_system.h"
#include "platform/ui/ui_rect.h"
#include "player/brick_carrier.h"
#include "player/character.h"
#include "run_game.h"
#include "source_assets.h"

// Runs the game in a real window, puts World1 into an end-of-level state by hand, and checks the
// picture through single pixels and counts of light and dark ones. Each test gets a new fixture:
// SetUp opens the window, then the renderer, provides the services to the engine and loads the
// scene after them. A test calls rank, activates a panel and calls shoot, which steps the engine
// and reads the PNG back for the row and title checks. Offsets run from the horizontal middle, so
// one set of numbers serves both screens. The function here is LeakSanitizer's hook, found by this
// unmangled name; it turns leak detection off for the process.
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }

namespace sw {
namespace {

struct Rgb {
  int r, g, b;
};

struct Screen {
  int width, height;
};

class FinalePanels : public testing::TestWithParam<Screen> {
protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display: run under xvfb-run";
    WindowOptions options;
    options.width = GetParam().width;
    options.height = GetParam().height;
    options.vsync = false;
    options.resizable = false;
    std::string why;
    window_ = Window::open(options, &why);
    ASSERT_TRUE(window_) << why;
    renderer_ = GlRenderer::create(*window_);
    ASSERT_TRUE(renderer_);
    const glm::ivec2 drawable = window_->drawableSize();
    // The checks look at fixed pixel offsets, so a window that the desktop shrinks or scales would
    // move what they look at; the test stops here instead.
    ASSERT_EQ(drawable.x, GetParam().width) << "the screen must hold the whole window";
    ASSERT_EQ(drawable.y, GetParam().height);

    // Types and loaders are registered, and the level stored, before loadSceneFile builds the
    // objects that depend on them.
    app::registerComponentTypes();
    app::addAssetLoaders(assets_);
    store_.setInt("Level", 4);  // World1's fifth level: four characters, four rows
    engine_.provide(&store_);
    engine_.provide(&audio_);
    engine_.provide(&input_);
    engine_.provide<Renderer>(renderer_.get());
    session_.emplace(engine_, store_, audio_, haptics_, window_.get(), app::Options{});
    platform_.emplace(engine_, *renderer_, window_.get(), input_, appEvents_, *session_);
    platform_->setFollowWindowFocus(false);  // other tests' windows take the focus
    engine_.addFrameHook(&*platform_);
    engine_.setScene(std::make_unique<Scene>("World1"));
    loadSceneFile(*engine_.scene(), assets_, "scenes/World1.json");
    game_ = engine_.scene()->findWithTag("MainGame")->getComponent<MainGame>();
    ASSERT_EQ(game_->ListCompetitors.size(), 4u);
  }

  // The ranking as the site hands it over: slot order {2, 0, 3, 1}, with these totals.
  void rank() {
    game_->PanelMenu->setActive(false);  // gone since the first drag
    // Indexed by slot, while places lists slots from first to last: 2, 0, 3, 1 gives 96, 61, 40,
    // 27, a falling order with no ties.
    const int totals[] = {61, 27, 96, 40};
    const int places[] = {2, 0, 3, 1};
    for (int slot = 0; slot < 4; ++slot) {
      GameObject* o = game_->ListCompetitors[static_cast<std::size_t>(slot)].get();
      // A slot may hold either component, so both are tried. All totals are set before the first
      // row is filled in.
      if (auto* c = o->getComponent<Character>()) c->BricksCollected = totals[slot];
      if (auto* c = o->getComponent<Competitors>()) c->BricksCollected = totals[slot];
    }
    for (int place = 0; place < 4; ++place)
      game_->ManageListResult(game_->ListCompetitors[static_cast<std::size_t>(places[place])].get(), place);
  }

  Image shoot(const std::string& name) {
    // 90 steps of 1/60 make 1.5 seconds of game time, whatever the real speed of the machine.
    frames(90);  // the count-up takes about a second
    const std::string file =
        tempPath(name + "-" + std::to_string(GetParam().width) + "x" + std::to_string(GetParam().height) + ".png");
    // The capture is asked for one frame ahead, and exactly one frame follows, so the file must
    // exist by the time it is read. The size in its name keeps the two screens from overwriting
    // each other's picture.
    platform_->requestScreenshot(file, engine_.clock().frameCount + 1);
    frames(1);
    Image shot;
    EXPECT_TRUE(readPng(file, shot)) << file;
    std::printf("screenshot: %s\n", file.c_str());
    return shot;
  }
  void frames(int count) {
    for (int i = 0; i < count; ++i) engine_.frame(1.0 / 60);
  }

  static Rgb pixel(const Image& shot, int x, int y) {
    const std::uint8_t* p = shot.pixel(x, y);
    return {p[0], p[1], p[2]};
  }
  // Ranges from 0 to 765, the sum of three 8-bit channels.
  static int brightness(Rgb c) { return c.r + c.g + c.b; }
  // Pixels of a box (bottom-left origin) that are dark, and that are light.
  static std::pair<int, int> darkAndLight(const Image& shot, int x0, int y0, int x1, int y1) {
    int dark = 0, light = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const int b = brightness(pixel(shot, x, y));
        // Middle tones, from 200 to 650, count as neither, which leaves out most of the blended
        // edges of letters.
        dark += b < 200 ? 1 : 0;
        light += b > 650 ? 1 : 0;
      }
    return {dark, light};
  }

  // Rows are 52 high, 58 apart, 364 wide: in landscape at the left from 118 under the top, beside
  // the building; in portrait round the middle from 600 up, under it and above the title.
  void expectRows(const Image& shot) {
    const bool portrait = shot.height > shot.width;
    const int middle = portrait ? shot.width / 2 : 24 + 190;
    const int first = portrait ? 600 : shot.height - 118;
    const int places[] = {2, 0, 3, 1};
    for (int place = 0; place < 4; ++place) {
      const int top = first - 58 * place;
      const Color expected = game_->Colors[static_cast<std::size_t>(places[place])];
      const Rgb at = pixel(shot, middle, top - 26);
      EXPECT_NEAR(at.r, expected.r * 255, 30) << "row " << place;
      EXPECT_NEAR(at.g, expected.g * 255, 30) << "row " << place;
      EXPECT_NEAR(at.b, expected.b * 255, 30) << "row " << place;
      // The count in dark figures on its light box at the row's right end.
      const auto [dark, light] = darkAndLight(shot, middle + 56, top - 47, middle + 176, top - 5);
      EXPECT_GT(dark, 150) << "figures of row " << place;
      EXPECT_GT(light, 1500) << "box of row " << place;
      // "You" in white on a dark box after the place, on the player's row (slot 0) alone.
      const int youDark = darkAndLight(shot, middle - 110, top - 44, middle - 40, top - 8).first;
      if (places[place] == 0)
        EXPECT_GT(youDark, 1000) << "the player's row";
      else
        EXPECT_LT(youDark, 50) << "row " << place;
    }
    const Rgb below = pixel(shot, middle - 60, first - 58 * 4 - 26);
    EXPECT_LT(brightness(below), 450) << "no fifth row";
  }

  void expectTitle(const Image& shot) {
    const int middle = shot.width / 2;
    const auto [dark, light] = darkAndLight(shot, middle - 240, 150, middle + 240, 240);
    EXPECT_GT(light, 800) << "white title letters";
  }

  PreferenceStore store_{":memory:"};
  AssetRegistry assets_{SW_ASSET_DIR};
  AudioDevice audio_{[] {
    AudioSettings s;
    s.headless = true;
    return s;
  }()};
  MoveInput input_{FloatingJoystick::Settings{}};
  LocalAppEvents appEvents_;
  // Members are destroyed in reverse order: the frame hook and session go before the engine, the
  // engine before the services it was given pointers to, and the renderer before its window.
  std::unique_ptr<Window> window_;
  std::unique_ptr<GlRenderer> renderer_;
  Engine engine_;
  GamepadHaptics haptics_{input_.gamepads()};
  std::optional<app::Session> session_;
  std::optional<app::PlatformFrame> platform_;
  MainGame* game_ = nullptr;
};

TEST_P(FinalePanels, WinShowsTheRankingTheTitleAndTheRingedNextButton) {
  frames(3);
  rank();
  game_->PanelWin->setActive(true);
  const Image shot = shoot("win");
  expectRows(shot);
  expectTitle(shot);
  const int middle = shot.width / 2;
  const Rgb next = pixel(shot, middle - 120, 60);
  EXPECT_GT(next.g, next.r + 60) << "the green Next level button";
  const auto [dark, light] = darkAndLight(shot, middle - 110, 60, middle + 110, 116);
  EXPECT_GT(light, 300) << "its label";
  EXPECT_GT(brightness(pixel(shot, middle, 139)), 700) << "the focus ring above it";
}

TEST_P(FinalePanels, LossShowsBothButtonsSideBySide) {
  frames(3);
  rank();
  game_->PanelLose->setActive(true);
  const Image shot = shoot("lose");
  expectRows(shot);
  expectTitle(shot);
  const int middle = shot.width / 2;
  // Samples 140 outward from a button centre 175 off the middle. On the 720 wide screen that is x
  // 45, and 675 for the other button, both still inside the picture.
  const Rgb retry = pixel(shot, middle - 175 - 140, 60);
  EXPECT_GT(retry.r, retry.b + 100) << "the orange Try again button";
  const Rgb skip = pixel(shot, middle + 175 + 140, 60);
  // Near-equal red and blue stand for grey; the brightness check below rules out a dark
  // background, which would pass this one too.
  EXPECT_NEAR(skip.r, skip.b, 30) << "the grey Skip level button";
  EXPECT_GT(brightness(skip), 300);
}

// The real end of the level: every brick laid, every character on its result point. Once the
// camera has glided to the building, the whole of it shows on screen clear of the result rows.
TEST_P(FinalePanels, TheFinishedBuildingShowsWholeBesideTheRows) {
  frames(3);
  game_->PanelMenu->setActive(false);
  auto* site = engine_.scene()->findWithTag("Building")->getComponent<Building>();
  for (std::size_t i = 0; i < site->ListBricks.size(); ++i) {
    site->ListBricks[i]->setActive(true);
    site->ListBrickCodeColors.push_back(carrierOn(game_->ListCompetitors[i % 4].get())->CodeColor);
  }
  for (std::size_t k = 0; k < game_->ListCompetitors.size(); ++k) site->ManageDetectPointResult();
  frames(300);
  shoot("finished");

  const auto* camera = engine_.scene()->findWithTag("MainCamera")->getComponent<CameraComponent>();
  const CanvasSystem& canvas = engine_.scene()->system<CanvasSystem>();
  const ScreenRect rows = canvasRectOf(game_->PanelResult.get(), canvas);
  const ScreenRect counter = canvasRectOf(&game_->LevelProgress->gameObject(), canvas);
  for (const Ref<GameObject>& brick : site->ListBricks) {
    const Vec3 at = camera->worldToScreen(brick->transform().position());
    ASSERT_GT(at.z, 0.0f);
    ASSERT_TRUE(at.x > 0 && at.x < GetParam().width && at.y > 0 && at.y < GetParam().height) << brick->path();
    const bool underRows = at.x > rows.min().x && at.x < rows.max().x && at.y > rows.min().y && at.y < rows.max().y;
    ASSERT_FALSE(underRows) << brick->path() << " at " << at.x << ", " << at.y;
    ASSERT_LT(at.y, counter.min().y) << brick->path() << " under the level counter";
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, FinalePanels, testing::Values(Screen{1280, 720}, Screen{720, 1280}),
                         [](const testing::TestParamInfo<Screen>& screen) {
                           // GoogleTest needs a unique name for each parameter, so a second screen
                           // of the same orientation would need a different naming rule.
                           return screen.param.width > screen.param.height ? "Landscape" : "Portrait";
                         });

}  // namespace
}  // namespace sw
