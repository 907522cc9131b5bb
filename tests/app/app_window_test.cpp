// The app in a real window (under Xvfb), driven through events pushed into SDL's queue: pause,
// the settings, the frame-time readout, and the waypoint, in landscape and portrait.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "app/app.h"
#include "app/pause_menu.h"
#include "app/platform_frame.h"
#include "app/save_notice.h"
#include "app/session.h"
#include "flow/main_game.h"
#include "platform/core/engine.h"
#include "platform/render/camera_component.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/image.h"
#include "platform/render/mesh_holder.h"
#include "platform/render/mesh_renderer.h"
#include "platform/storage/preference_store.h"
#include "platform/ui/canvas_system.h"
#include "platform/ui/ui_label.h"
#include "platform/ui/ui_rect.h"
#include "run_game.h"

namespace sw::app {
namespace {

// WCAG 2 relative luminance of an sRGB pixel, and the contrast ratio of two luminances.
double luminance(const std::uint8_t* p) {
  // Undoes the sRGB curve, which is linear near black and a power above it: byte 10 is 0.039 and
  // is divided by 12.92, byte 11 is 0.043 and takes the power.
  const auto linear = [](std::uint8_t c) {
    const double v = c / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(p[0]) + 0.7152 * linear(p[1]) + 0.0722 * linear(p[2]);
}
// The order of the arguments does not matter. The ratio runs from 1 for equal luminances to 1.05 /
// 0.05 = 21 for white on black.
double contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

// Takes a copy because nth_element reorders it. An even count gives the upper of the two middle
// values, so 1, 2, 3, 4 gives 3; an empty list gives 0.
double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
  return values[values.size() / 2];
}

// How a label's glyphs stand out from what they are seen against: the pixels of the label's own
// colour inside its rectangle, against the pixels within a few pixels of them (the ground, or the
// outline where the label has one). Fails the test when the label draws no pixels of its colour.
double textContrast(const Image& shot, const ScreenRect& rect, const Color& colour) {
  // Clamped to the image, so a rectangle that reaches past the screen is only read where there are
  // pixels.
  const int x0 = std::max(0, static_cast<int>(rect.min().x)), y0 = std::max(0, static_cast<int>(rect.min().y));
  const int x1 = std::min(shot.width, static_cast<int>(rect.max().x));
  const int y1 = std::min(shot.height, static_cast<int>(rect.max().y));
  // A pixel counts as text when each channel is within 24 of 255 of the label's colour. The
  // blended pixels at a glyph's edge that differ by more fall to the surroundings instead.
  const auto isText = [&](int x, int y) {
    const std::uint8_t* p = shot.pixel(x, y);
    for (int c = 0; c < 3; ++c)
      if (std::abs(p[c] - colour.vec()[c] * 255.0f) > 24) return false;
    return true;
  };
  constexpr int kAround = 3;
  std::vector<double> text, around;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      if (isText(x, y)) {
        text.push_back(luminance(shot.pixel(x, y)));
        continue;
      }
      // Looks for text in the 7 by 7 square around the pixel, stopping at the first hit. The
      // bounds keep the search inside the clamped rectangle, and so inside the image.
      bool near = false;
      for (int dy = -kAround; dy <= kAround && !near; ++dy)
        for (int dx = -kAround; dx <= kAround && !near; ++dx)
          near = x + dx >= x0 && x + dx < x1 && y + dy >= y0 && y + dy < y1 && isText(x + dx, y + dy);
      if (near) around.push_back(luminance(shot.pixel(x, y)));
    }
  EXPECT_GT(text.size(), 100u) << "no glyph pixels of the label's colour";
  // Medians keep a few odd pixels from swaying the ratio.
  return contrast(median(text), median(around));
}

// The window size a test runs in; the name also goes into the test's name and its files' names.
struct Orientation {
  const char* name;
  int width, height;
};

// Xvfb has no window manager, and other tests open windows on the same display at the same
// time: real focus changes and exposures would pause or redraw these runs at random. Only the
// tests' own window events pass.
bool g_ownWindowEvent = false;

// SDL drops an event for which the filter returns 0. Other kinds than window events pass at all
// times.
int keepOwnWindowEvents(void*, SDL_Event* event) { return event->type != SDL_WINDOWEVENT || g_ownWindowEvent; }

// Starts the whole app for each test on its own store and steps it by hand, so a test decides how
// many frames pass between an input and a check. Input goes through SDL's queue with push(), and
// most helpers then run one frame to have it handled. Results are read from the scene's objects,
// the session, the store or a screenshot.
class AppWindow : public testing::TestWithParam<Orientation> {
protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display: run under xvfb-run";
    SDL_SetEventFilter(keepOwnWindowEvents, nullptr);
    prefs_ = tempPath(std::string("window-") + GetParam().name + ".sqlite");
    // A fresh store puts the test at the first launch: default settings and no progress.
    std::filesystem::remove(prefs_);
    Options options;
    options.prefs = prefs_;
    options.mute = true;
    options.window = WindowSize{GetParam().width, GetParam().height};
    app_ = std::make_unique<App>(options);
    ASSERT_EQ(app_->start(), 0);
    frames(3);  // the boot scene hands over to World1 after its first frame
    ASSERT_EQ(scene().name(), "World1");
    ASSERT_FALSE(app_->session().paused());
  }
  void TearDown() override {
    // TearDown also runs after a skipped SetUp or after a test that ended the run itself, and app_
    // is null then.
    if (app_) app_->finish();
    app_.reset();  // one audio device and window at a time
  }

  void stop() {
    // Frees the store and the window for another run within the same test. The helpers that go
    // through app_ can be used again only once it holds a new App.
    app_->finish();
    app_.reset();
  }
  // On the same store and window, as a phone with a notch and rounded corners.
  void startNotched() {
    Options options;
    options.prefs = prefs_;
    options.mute = true;
    options.window = WindowSize{GetParam().width, GetParam().height};
    // By the canvas rectangle expected further down, 90 is the inset at the top, 60 the one at the
    // bottom, and 30 is taken at either side.
    options.safeArea = "30,90,30,60";
    app_ = std::make_unique<App>(options);
    ASSERT_EQ(app_->start(), 0);
    frames(3);
  }
  void frames(int n) {
    // Fails when the app ends its run during these frames. The assertion leaves only this helper,
    // and the calling test goes on.
    for (int i = 0; i < n; ++i) ASSERT_TRUE(app_->step());
  }
  Scene& scene() { return *app_->engine().scene(); }
  GameObject& object(const std::string& path) {
    GameObject* o = scene().find(path);
    EXPECT_NE(o, nullptr) << path;
    return *o;
  }
  Uint32 windowId() { return SDL_GetWindowID(app_->window()->sdlWindow()); }

  void push(SDL_Event event) {
    // SDL calls the filter from within SDL_PushEvent, so the flag needs to be up only for this
    // call. A filtered event would return 0 and fail the assertion.
    g_ownWindowEvent = true;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    g_ownWindowEvent = false;
  }
  void key(SDL_Keycode sym) {
    // Only the press is sent, with its key symbol but no scan code, and one frame handles it.
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = windowId();
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = sym;
    push(e);
    frames(1);
  }
  void windowEvent(SDL_WindowEventID id) {
    // Only the event is sent; the real window keeps its state and size.
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = windowId();
    e.window.event = id;
    push(e);
    frames(1);
  }
  // Window points of a canvas point (canvas pixels from the bottom-left).
  SDL_Point toWindow(Vec2 canvasPoint) {
    // The canvas counts y upwards in pixels, SDL counts it downwards in window points. With a
    // scale of 2 and a screen 1440 pixels high, the canvas point 200, 1340 becomes 100, 50.
    const CanvasSystem& canvas = scene().system<CanvasSystem>();
    return {static_cast<int>(canvasPoint.x / canvas.pixelScale()),
            static_cast<int>((canvas.screenSize().y - canvasPoint.y) / canvas.pixelScale())};
  }
  void mouse(Uint32 type, SDL_Point at) {
    // Runs no frame itself, so that a caller can queue a press and a release together or let
    // frames pass between them.
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.windowID = windowId();
      // Motion is sent with the left button held, which makes it a drag.
      e.motion.state = SDL_BUTTON_LMASK;
      e.motion.x = at.x;
      e.motion.y = at.y;
    } else {
      e.button.windowID = windowId();
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.button.x = at.x;
      e.button.y = at.y;
    }
    push(e);
  }
  void click(const std::string& path) {
    const ScreenRect r = object(path).getComponent<UiRect>()->screenRect();
    // Aims at the middle of the object's rectangle. Press and release are both queued before the
    // single frame that handles them.
    const SDL_Point at = toWindow(r.position + r.size * 0.5f);
    mouse(SDL_MOUSEBUTTONDOWN, at);
    mouse(SDL_MOUSEBUTTONUP, at);
    frames(1);
  }
  bool active(const std::string& path) { return object(path).activeInHierarchy(); }
  std::string labelOf(const std::string& path) { return object(path).getComponent<UiLabel>()->Text; }
  // Saved beside the test's other files, for a person to look at too.
  Image screenshot(const std::string& what) {
    // The cast throws if the app runs on another renderer, as pixels are read back from the GL
    // one.
    Image shot = dynamic_cast<GlRenderer&>(app_->renderer()).readPixels();
    const std::string file = tempPath(std::string(GetParam().name) + "-" + what + ".png");
    EXPECT_TRUE(writePng(file, shot));
    std::printf("screenshot: %s\n", file.c_str());
    return shot;
  }
  // Fraction of pixels inside the rect (canvas pixels) brighter than the threshold.
  static double brightShare(const Image& shot, const ScreenRect& r, int threshold) {
    // The threshold is compared with the sum of three channels, 765 at most, so 600 means an
    // average of 200. The rectangle must lie inside the image, as it is not clamped here; an empty
    // one gives 0.
    int bright = 0, all = 0;
    for (int y = static_cast<int>(r.min().y); y < static_cast<int>(r.max().y); ++y)
      for (int x = static_cast<int>(r.min().x); x < static_cast<int>(r.max().x); ++x) {
        const std::uint8_t* p = shot.pixel(x, y);
        bright += p[0] + p[1] + p[2] > threshold ? 1 : 0;
        ++all;
      }
    return all ? static_cast<double>(bright) / all : 0;
  }
  bool onScreen(const std::string& path) {
    // The whole rectangle must be on the screen; touching its edge still counts.
    const ScreenRect r = object(path).getComponent<UiRect>()->screenRect();
    const Vec2 screen = scene().system<CanvasSystem>().screenSize();
    return r.min().x >= 0 && r.min().y >= 0 && r.max().x <= screen.x && r.max().y <= screen.y;
  }

  std::string prefs_;
  // Null between stop() and the next start, and after a test has finished the run itself.
  std::unique_ptr<App> app_;
};

TEST_P(AppWindow, EscapePausesEverythingAndShowsThePausePanel) {
  const double gameTime = Time::time();
  ASSERT_TRUE(active("/Canvas/Carried Bricks/Counter"));
  key(SDLK_ESCAPE);
  EXPECT_TRUE(app_->session().paused());
  EXPECT_TRUE(active("/Pause Menu/Panel Pause"));
  EXPECT_FALSE(active("/Canvas/Carried Bricks/Counter")) << "not placed while paused, so not shown";
  for (const char* button : {"Resume", "Restart", "Settings", "Quit"})
    EXPECT_TRUE(onScreen(std::string("/Pause Menu/Panel Pause/") + button)) << button;
  // The dimmed screen with the white title and button texts.
  const Image shot = screenshot("pause");
  const ScreenRect title = object("/Pause Menu/Panel Pause/Title").getComponent<UiRect>()->screenRect();
  // The lower bound shows that the white glyphs are there, the upper one that the title's area is
  // not simply filled with something bright.
  EXPECT_GT(brightShare(shot, title, 600), 0.03);
  EXPECT_LT(brightShare(shot, title, 600), 0.6);

  // The frame that took the Escape still moved the clock on; from this reading on it must stand
  // still.
  const double pausedAt = Time::time();
  EXPECT_GT(pausedAt, gameTime);
  // Real time is measured with SDL's own ticks, because the game's clock is the thing being
  // tested.
  const Uint64 pauseStart = SDL_GetTicks64();
  const std::uint64_t drawn = app_->platform().framesDrawn();
  frames(5);
  EXPECT_EQ(Time::time(), pausedAt);
  EXPECT_EQ(app_->platform().framesDrawn(), drawn) << "paused and nothing happening, nothing is drawn";

  click("/Pause Menu/Panel Pause/Resume");
  const double pausedSeconds = static_cast<double>(SDL_GetTicks64() - pauseStart) / 1000.0;
  EXPECT_FALSE(app_->session().paused());
  EXPECT_FALSE(active("/Pause Menu/Panel Pause"));
  frames(2);
  EXPECT_TRUE(active("/Canvas/Carried Bricks/Counter"));
  EXPECT_GT(Time::time(), pausedAt);
  // Since the pause, the clock may only have gained the few frames run after it. After 2 s of
  // pause, a gain of 1 s or more would fail.
  EXPECT_LT(Time::time() - pausedAt, pausedSeconds / 2) << "no catching up of the paused time";
}

TEST_P(AppWindow, SettingsAreChangedOnTheirPanelAndStoredUnderTheirOwnKeys) {
  key(SDLK_ESCAPE);
  click("/Pause Menu/Panel Pause/Settings");
  ASSERT_TRUE(active("/Pause Menu/Panel Settings"));
  EXPECT_FALSE(active("/Pause Menu/Panel Pause"));
  for (const char* button : {"Sound", "Vibration", "Fullscreen", "Colour Marks", "Back"})
    EXPECT_TRUE(onScreen(std::string("/Pause Menu/Panel Settings/") + button)) << button;
  EXPECT_EQ(labelOf("/Pause Menu/Panel Settings/Sound/Label"), "Sound: off") << "--mute holds for this run";
  EXPECT_EQ(labelOf("/Pause Menu/Panel Settings/Colour Marks/Label"), "Colour marks: off");

  const auto countMarks = [this] {
    int marks = 0;
    // The scene's list can still hold marks that are already destroyed, so those are not counted.
    for (GameObject* o : scene().objects()) marks += o->name() == "Colour Mark" && !o->destroyed() ? 1 : 0;
    return marks;
  };
  click("/Pause Menu/Panel Settings/Colour Marks");
  EXPECT_EQ(labelOf("/Pause Menu/Panel Settings/Colour Marks/Label"), "Colour marks: on");
  EXPECT_GT(countMarks(), 1);
  // The stone indicator's search still finds one mesh renderer per stone.
  for (const Ref<GameObject>& group : scene().findWithTag("MainGame")->getComponent<MainGame>()->AllStone) {
    std::vector<MeshRenderer*> renderers;
    group->getComponentsInChildren<MeshRenderer>(false, renderers);
    // A mark that brought its own mesh renderer into the group would push this count above the
    // number of stones.
    EXPECT_EQ(renderers.size(), group->children().size());
  }
  click("/Pause Menu/Panel Settings/Colour Marks");
  EXPECT_EQ(countMarks(), 0);
  // Left switched on, so that the store check below finds a 1.
  click("/Pause Menu/Panel Settings/Colour Marks");
  click("/Pause Menu/Panel Settings/Vibration");
  screenshot("settings");
  click("/Pause Menu/Panel Settings/Fullscreen");
  EXPECT_TRUE(app_->window()->fullscreen());
  EXPECT_EQ(labelOf("/Pause Menu/Panel Settings/Fullscreen/Label"), "Fullscreen: on");
  // The key changes the same setting as the button, and the open panel's label has to follow it.
  key(SDLK_F11);
  EXPECT_FALSE(app_->window()->fullscreen());
  EXPECT_EQ(labelOf("/Pause Menu/Panel Settings/Fullscreen/Label"), "Fullscreen: off");

  {
    // Opened while the app is still running, so the settings must have been written when they were
    // changed and not only at the end.
    PreferenceStore store(prefs_);
    EXPECT_EQ(store.getInt("Settings.ColourAssist"), 1);
    // The fallback of 1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(store.getInt("Settings.Vibration", 1), 0);
    EXPECT_EQ(store.getInt("Settings.Sound", 1), 1) << "the one-run --mute is not stored";
    EXPECT_EQ(store.getInt("Settings.Fullscreen"), 0);
    // Changing settings must not create the key for the world.
    EXPECT_FALSE(store.hasKey("World"));
  }
  // Escape backs out of the settings, then resumes.
  key(SDLK_ESCAPE);
  EXPECT_TRUE(active("/Pause Menu/Panel Pause"));
  key(SDLK_ESCAPE);
  EXPECT_FALSE(app_->session().paused());
}

TEST_P(AppWindow, LosingFocusMinimisingOrTheGamepadsStartPausesAndF3ShowsFrameTimes) {
  windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  EXPECT_TRUE(app_->session().paused());
  key(SDLK_ESCAPE);
  EXPECT_FALSE(app_->session().paused());

  windowEvent(SDL_WINDOWEVENT_MINIMIZED);
  EXPECT_TRUE(app_->session().paused());
  EXPECT_TRUE(app_->platform().minimised());
  const std::uint64_t drawn = app_->platform().framesDrawn();
  // Pressed twice so that the second press takes back the first, and the readout starts hidden for
  // its own check further down.
  key(SDLK_F3);
  EXPECT_EQ(app_->platform().framesDrawn(), drawn) << "minimised, not even an event draws";
  key(SDLK_F3);
  windowEvent(SDL_WINDOWEVENT_RESTORED);
  EXPECT_FALSE(app_->platform().minimised());
  EXPECT_TRUE(app_->session().paused()) << "coming back shows the pause panel, the player resumes";
  key(SDLK_ESCAPE);
  EXPECT_FALSE(app_->session().paused());

  SDL_Event start{};
  start.type = SDL_CONTROLLERBUTTONDOWN;
  start.cbutton.button = SDL_CONTROLLER_BUTTON_START;
  push(start);
  frames(1);
  EXPECT_TRUE(app_->session().paused());
  // The same event serves again: the gamepad's start button both pauses and resumes.
  push(start);
  frames(1);
  EXPECT_FALSE(app_->session().paused());

  key(SDLK_F3);
  frames(5);
  EXPECT_TRUE(app_->platform().readout().visible());
  const std::string text = app_->platform().readout().text();
  EXPECT_NE(text.find("fps"), std::string::npos) << text;
  EXPECT_NE(text.find("physics"), std::string::npos) << text;
  EXPECT_NE(text.find("draw calls"), std::string::npos) << text;
  // Light text on a dark strip across the top-left corner.
  const Image shot = screenshot("readout");
  const float top = scene().system<CanvasSystem>().screenSize().y;
  // The canvas counts y upwards, so the top strip starts 36 pixels below the screen's height: at
  // 720 it covers 684 to 720.
  const ScreenRect strip{{0, top - 36}, {600, 36}};
  // The two bounds together ask for some light text on a strip that is mostly dark.
  EXPECT_GT(brightShare(shot, strip, 500), 0.02);
  EXPECT_LT(brightShare(shot, strip, 500), 0.5);
}

TEST_P(AppWindow, TheSiteIndicatorPointsFromTheRightEdgeToAnOffScreenSite) {
  // A drag on the joystick starts the race.
  const Vec2 screen = scene().system<CanvasSystem>().screenSize();
  // Press, motion and release are each followed by frames, so the joystick is seen held to one
  // side for ten of them rather than pressed and released at once.
  mouse(SDL_MOUSEBUTTONDOWN, toWindow({screen.x * 0.5f, screen.y * 0.2f}));
  frames(1);
  mouse(SDL_MOUSEMOTION, toWindow({screen.x * 0.5f - 60, screen.y * 0.2f}));
  frames(10);
  mouse(SDL_MOUSEBUTTONUP, toWindow({screen.x * 0.5f - 60, screen.y * 0.2f}));
  frames(1);
  ASSERT_TRUE(active("/Canvas/Way Point"));

  // The player, carrying, far to the left of the site: the camera follows it there.
  MainGame* game = scene().findWithTag("MainGame")->getComponent<MainGame>();
  GameObject& player = *game->DefaultCharacter;
  const Vec3 site = game->DefaultBuilding->transform().position();
  player.transform().setPosition(site + Vec3(-24, 0, 0));
  // The tag marks the player as carrying, the state in which the site's indicator is wanted.
  player.setTag("Full");
  // The stone indicator is placed only while the player is empty, so it stays where it was at the
  // start, on the same screen edge in portrait: out of the way, only the site's text is measured.
  object("/Canvas/Way Point/Stone").setActive(false);
  // Gives the camera time to follow the player to its new place and leave the site outside the
  // view.
  frames(90);

  ASSERT_TRUE(active("/Canvas/Way Point/Site"));
  const UiRect& indicator = *object("/Canvas/Way Point/Site").getComponent<UiRect>();
  const ScreenRect r = indicator.screenRect();
  // The indicator's right side lies exactly on the screen's edge.
  EXPECT_FLOAT_EQ(r.max().x, screen.x);
  EXPECT_EQ(object("/Canvas/Way Point/Site/Arrow").getComponent<UiRect>()->rotation(), 90.0f);
  const std::string distance = labelOf("/Canvas/Way Point/Site/Distance");
  EXPECT_TRUE(distance.ends_with(" m")) << distance;
  // stoi reads the leading digits and stops at the unit, so a label of 24 m gives 24. The player
  // was put 24 units away, and the bound of 20 leaves some room.
  EXPECT_GE(std::stoi(distance), 20);
  const Image shot = screenshot("waypoint");
  // Counts only the middle of the indicator, from 20% to 80% of its width and from 30% to 70% of
  // its height.
  EXPECT_GT(brightShare(shot, {r.position + r.size * Vec2(0.2f, 0.3f), r.size * Vec2(0.6f, 0.4f)}, 600), 0.02)
      << "the distance's white text";
}

TEST_P(AppWindow, TheLevelLabelTheBagCountAndTheDropOffAreaStandOutFromTheWorld) {
  frames(5);
  const Image shot = screenshot("hud");
  for (const char* path :
       {"/Canvas/Level Progress", "/Canvas/Carried Bricks/Counter/Label", "/Canvas/Panel Menu/Hint/Label"}) {
    ASSERT_TRUE(active(path)) << path;
    const ScreenRect r = object(path).getComponent<UiRect>()->screenRect();
    const double ratio = textContrast(shot, r, object(path).getComponent<UiLabel>()->Color);
    std::printf("%s: contrast %.1f:1\n", path, ratio);
    // 4.5 to 1 is the WCAG AA minimum for text of normal size.
    EXPECT_GE(ratio, 4.5) << path;
  }
  // On a fresh store the bag starts empty.
  EXPECT_EQ(labelOf("/Canvas/Carried Bricks/Counter/Label"), "0 / 19");

  // The band's side against the ground a step beyond it, as the main camera sees them.
  MainGame* game = scene().findWithTag("MainGame")->getComponent<MainGame>();
  GameObject* side = game->DefaultBuilding->find("Drop Off/Left");
  ASSERT_NE(side, nullptr);
  const CameraComponent& camera = *scene().findWithTag("MainCamera")->getComponent<CameraComponent>();
  // Reads the shot at the place where the camera shows a world point. No frame may run between the
  // screenshot and these calls, or the camera could have moved away from what the image shows. A z
  // above 0 means that the point is in front of the camera.
  const auto seen = [&](const Vec3& world) {
    const Vec3 s = camera.worldToScreen(world);
    EXPECT_TRUE(s.z > 0 && s.x >= 0 && s.y >= 0 && s.x < shot.width && s.y < shot.height) << "off screen";
    return luminance(shot.pixel(static_cast<int>(s.x), static_cast<int>(s.y)));
  };
  // The second point lies one unit outside the band's edge along its own x axis: a Size.x of 0.5
  // gives -0.25 - 1 = -1.25.
  const Vec3 band = side->transform().position();
  const Vec3 beyond =
      side->transform().transformPoint(Vec3(-side->getComponent<MeshHolder>()->Size.x * 0.5f - 1.0f, 0, 0));
  const double ratio = contrast(seen(band), seen(beyond));
  std::printf("drop-off band against the ground: %.1f:1\n", ratio);
  // 3 to 1 is the WCAG minimum for graphics, lower than the one for text.
  EXPECT_GE(ratio, 3.0) << "a graphic that must be seen at a glance";
}

TEST_P(AppWindow, TheHudKeepsClearOfANotchedPhonesInsets) {
  stop();
  startNotched();
  // Fitted once, when the level's objects were made: against this window and these insets.
  const ScreenRect canvas = object("/Canvas").getComponent<UiRect>()->screenRect();
  // The insets take 60 from the width and 150 from the height, so a window of 1280 by 720 leaves
  // 1220 by 570, starting at 30, 60.
  EXPECT_EQ(canvas, (ScreenRect{{30, 60}, {GetParam().width - 60.0f, GetParam().height - 150.0f}}));
  const ScreenRect label = object("/Canvas/Level Progress").getComponent<UiRect>()->screenRect();
  EXPECT_LE(label.max().y, GetParam().height - 90.0f);
  key(SDLK_ESCAPE);
  const ScreenRect panel = object("/Pause Menu").getComponent<UiRect>()->screenRect();
  // The pause menu has a rectangle of its own, which must be fitted to the same insets.
  EXPECT_EQ(panel, canvas);
}

// A second copy of the game on the same store plays, and says once, inside the safe area and
// below the level label, that its progress will not be saved.
TEST_P(AppWindow, ASecondCopyOnTheStoreSaysItsProgressWillNotBeSaved) {
  EXPECT_FALSE(app_->platform().saveNotice().visible());
  stop();
  // The app is stopped first so that this handle is the first on the store. It has to stay open
  // for the rest of the test, as it stands for the other copy of the game.
  PreferenceStore firstCopy(prefs_);
  startNotched();
  const SaveNotice& notice = app_->platform().saveNotice();
  ASSERT_TRUE(notice.visible());
  EXPECT_NE(notice.text().find("progress will not be saved"), std::string::npos) << notice.text();
  const CanvasSystem& canvas = scene().system<CanvasSystem>();
  // Worked out from the same area, scale and text that the running app has, to know where the
  // notice must be on the shot.
  const ScreenRect strip = SaveNotice::strip(canvas.safeArea(), canvas.pixelScale(), notice.text());
  const ScreenRect safe = canvas.safeArea();
  // Two opposite corners inside the area put the whole rectangle inside it.
  EXPECT_TRUE(safe.contains(strip.min()) && safe.contains(strip.max()));
  const ScreenRect label = object("/Canvas/Level Progress").getComponent<UiRect>()->screenRect();
  // With y counted upwards, the strip is below the label when its top is no higher than the
  // label's lower edge.
  EXPECT_LE(strip.max().y, label.min().y) << "the label stays readable";
  const Image shot = screenshot("not-saved");
  EXPECT_GE(textContrast(shot, strip, SaveNotice::kTextColor), 4.5);
  // No glyph runs past the strip's ends.
  int outside = 0;
  for (int y = static_cast<int>(strip.min().y); y < static_cast<int>(strip.max().y); ++y)
    for (int x = 0; x < shot.width; ++x) {
      // Searches the full width of the shot in the strip's rows, leaving out the strip itself and
      // 2 pixels at either end.
      if (x >= strip.min().x - 2 && x <= strip.max().x + 2) continue;
      const std::uint8_t* p = shot.pixel(x, y);
      outside += std::abs(p[0] - 255) < 20 && std::abs(p[1] - 235) < 20 && std::abs(p[2] - 140) < 20 ? 1 : 0;
    }
  EXPECT_EQ(outside, 0);
}

TEST_P(AppWindow, AStoredWindowLargerThanTheDisplayIsFittedToIt) {
  stop();
  {
    // The block closes this store before the app opens it, since an app that finds the store
    // already held does not save.
    PreferenceStore store(prefs_);
    store.setInt("Settings.WindowWidth", 20000);
    store.setInt("Settings.WindowHeight", 20000);
  }
  // No window size is given here, so the stored one is used and has to be cut down.
  Options options;
  options.prefs = prefs_;
  options.mute = true;
  app_ = std::make_unique<App>(options);
  ASSERT_EQ(app_->start(), 0);
  SDL_Rect usable{};
  ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0) << SDL_GetError();
  int width = 0, height = 0;
  SDL_GetWindowSize(app_->window()->sdlWindow(), &width, &height);
  EXPECT_LE(width, usable.w);
  EXPECT_LE(height, usable.h);
  // The fitted window must not shrink away either; 320 is also the smallest side that --window
  // accepts.
  EXPECT_GE(width, 320);
}

TEST_P(AppWindow, RestartReloadsTheLevelRunningAndQuitEndsTheRun) {
  // A reloaded scene may land at the old one's address; its objects are new all the same.
  const Ref<GameObject> before = &object("/Canvas");
  key(SDLK_ESCAPE);
  click("/Pause Menu/Panel Pause/Restart");
  // The reference reads as null once its object is gone, which shows that the scene was really
  // loaded anew.
  EXPECT_FALSE(before);
  EXPECT_EQ(scene().name(), "World1");
  EXPECT_FALSE(app_->session().paused());
  EXPECT_FALSE(active("/Pause Menu/Panel Pause"));

  key(SDLK_ESCAPE);
  const ScreenRect quit = object("/Pause Menu/Panel Pause/Quit").getComponent<UiRect>()->screenRect();
  // Sent by hand because click() runs its frame through frames(), which expects the app to go on,
  // while this frame must end the run.
  mouse(SDL_MOUSEBUTTONDOWN, toWindow(quit.position + quit.size * 0.5f));
  mouse(SDL_MOUSEBUTTONUP, toWindow(quit.position + quit.size * 0.5f));
  EXPECT_FALSE(app_->step());
  EXPECT_EQ(app_->finish(), 0);
  // Leaves nothing for TearDown to finish a second time.
  app_.reset();
}

TEST_P(AppWindow, ClosingKeepsTheProgressAndTheNextStartHasTheLastWindowSize) {
  // The sides are swapped, so a run in 1280 by 720 goes on in 720 by 1280.
  const WindowSize chosen{GetParam().height, GetParam().width};  // turned over by the player
  // The filter drops the event that SDL sends for this change, so the test pushes its own with the
  // same size.
  SDL_SetWindowSize(app_->window()->sdlWindow(), chosen.width, chosen.height);
  SDL_Event resized{};
  resized.type = SDL_WINDOWEVENT;
  resized.window.windowID = windowId();
  resized.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  resized.window.data1 = chosen.width;
  resized.window.data2 = chosen.height;
  push(resized);
  frames(2);
  EXPECT_EQ(scene().system<CanvasSystem>().screenSize(), Vec2(chosen.width, chosen.height)) << "the canvas follows";

  // Copied for its type and window id; only the kind of window event changes.
  SDL_Event close = resized;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  push(close);
  EXPECT_FALSE(app_->step());
  EXPECT_EQ(app_->finish(), 0);
  // The app is gone before the store is read, so the values below are those that outlive the run.
  app_.reset();
  {
    PreferenceStore store(prefs_);
    EXPECT_EQ(store.getInt("LevelProgress"), 1);
    EXPECT_EQ(store.getInt("FirstLaunch"), 1);
    EXPECT_EQ(store.getInt("Settings.WindowWidth"), chosen.width);
    EXPECT_EQ(store.getInt("Settings.WindowHeight"), chosen.height);
  }
  // The second start names no window size, so the size it opens with can only come from the store.
  Options again;
  again.prefs = prefs_;
  again.mute = true;
  app_ = std::make_unique<App>(again);
  ASSERT_EQ(app_->start(), 0);
  int width = 0, height = 0;
  SDL_GetWindowSize(app_->window()->sdlWindow(), &width, &height);
  EXPECT_EQ(width, chosen.width);
  EXPECT_EQ(height, chosen.height);
}

// Runs each test of the fixture once in either orientation.
INSTANTIATE_TEST_SUITE_P(Orientations, AppWindow,
                         testing::Values(Orientation{"landscape", 1280, 720}, Orientation{"portrait", 720, 1280}),
                         [](const testing::TestParamInfo<Orientation>& param) {
                           // Test names may hold only letters, digits and underscores, which the
                           // orientation names above keep to.
                           return std::string(param.param.name);
                         });

}  // namespace
}  // namespace sw::app
