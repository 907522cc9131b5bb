#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "gl_test_window.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/mesh_shapes.h"

// Mesa and SDL's D-Bus link keep small allocations for the life of the process, some inside
// drivers that are unloaded before the leak report, so they cannot be suppressed by name.
// Address and undefined-behaviour checks stay on.
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }

namespace sw {
namespace {

// Weighted brightness from 0 to 255 of a pixel's first three bytes; alpha is ignored.
float luminance(const std::uint8_t* p) { return 0.3f * p[0] + 0.59f * p[1] + 0.11f * p[2]; }

// A red 2 m box on a pale ground plane, sun from the front left, seen from above and behind.
class GlRenderTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string whyNot;
    window_ = test::openGlTestWindow(whyNot);
    if (!window_) GTEST_SKIP() << "no display for the GL test: " << whyNot;
    ASSERT_TRUE(restart({})) << "GlRenderer could not start (see log)";

    glm::ivec2 size = window_->drawableSize();
    camera_.viewportSize = {size.x, size.y};
    camera_.position = {0, 6, -12};
    camera_.rotation = quatFromEuler({25, 0, 0});
    light_.direction = glm::normalize(Vec3(1, -1.2f, 1));
    light_.shadowBox = {{0, 0, 0}, 15.0f, 60.0f};
    light_.shadowStrength = 0.8f;
    environment_.fog = false;
  }

  // A renderer of this look in place of the one before, with the ground and the box uploaded.
  bool restart(const GlRendererOptions& look) {
    renderer_ = GlRenderer::create(*window_, look);
    if (!renderer_) return false;
    ground_ = renderer_->uploadMesh(makePlane({40, 40}));
    box_ = renderer_->uploadMesh(makeBox({2, 2, 2}));
    return true;
  }

  // Draws one frame in the order the renderer needs, with the canvas between the meshes and
  // endFrame, and reads the pixels afterwards. The 2 m box is raised by 1 so that it rests on the
  // ground.
  Image render(const CanvasDrawList* canvas = nullptr) {
    renderer_->beginFrame(camera_, light_, environment_);
    renderer_->submit({ground_, Mat4(1.0f), {0.9f, 0.9f, 0.85f}});
    renderer_->submit({box_, glm::translate(Mat4(1.0f), Vec3(0, 1, 0)), {0.9f, 0.1f, 0.1f}});
    if (canvas) renderer_->drawCanvas(*canvas);
    renderer_->endFrame();
    return renderer_->readPixels();
  }

  // Returns a pointer into the image, which has to outlive it. The EXPECTs record a bad position
  // but do not stop the test, so the clamp keeps the read within the picture.
  const std::uint8_t* pixelAt(const Image& image, const Vec3& world) const {
    Vec3 s = camera_.worldToScreen(world);
    EXPECT_GT(s.z, 0.0f);
    int x = static_cast<int>(s.x), y = static_cast<int>(s.y);
    EXPECT_TRUE(x >= 0 && y >= 0 && x < image.width && y < image.height) << "off screen: " << x << "," << y;
    return image.pixel(std::clamp(x, 0, image.width - 1), std::clamp(y, 0, image.height - 1));
  }

  // Declared before the renderer, since members are destroyed in reverse order: the renderer goes
  // while its window still exists.
  std::unique_ptr<Window> window_;
  std::unique_ptr<GlRenderer> renderer_;
  MeshId ground_ = kInvalidMesh;
  MeshId box_ = kInvalidMesh;
  Camera camera_;
  DirectionalLight light_;
  Environment environment_;
};

TEST_F(GlRenderTest, BoxIsRedAndCastsAShadowOnTheGround) {
  Image image = render();
  ASSERT_EQ(image.width, static_cast<int>(camera_.viewportSize.x));

  const std::uint8_t* box = pixelAt(image, {0, 1, 0});
  EXPECT_GT(box[0], 120);
  EXPECT_GT(box[0], 2 * box[1]);
  EXPECT_GT(box[0], 2 * box[2]);

  // Where the light through the box's top centre meets the ground, against open ground in front.
  Vec3 shadowed = Vec3(0, 2, 0) + light_.direction * (2.0f / -light_.direction.y);
  // The point is about (1.67, 0, 1.67): from the top centre at height 2 the light goes 2 / 1.2 =
  // 1.67 sideways on each axis before it reaches the ground.
  float inShadow = luminance(pixelAt(image, shadowed));
  float lit = luminance(pixelAt(image, {-3, 0, -1}));
  EXPECT_LT(inShadow, 0.8f * lit) << "shadow " << inShadow << " vs lit " << lit;
  EXPECT_GT(inShadow, 20.0f) << "ambient light keeps shadows from going black";

  // One call each for ground and box, and both are drawn again into the shadow map.
  EXPECT_EQ(renderer_->drawCallsLastFrame(), 2);
  EXPECT_EQ(renderer_->statsLastFrame().shadowDrawCalls, 2);
}

TEST_F(GlRenderTest, CanvasTextAndRoundedRectDrawOverTheScene) {
  Image before = render();
  CanvasDrawList canvas;
  CanvasText label{"Lap 1/3", 32, {1, 1, 1}, {20, 250}, {260, 320}};
  canvas.addText(label);
  CanvasRect panel;
  panel.centre = {500, 80};
  panel.size = {100, 60};
  panel.color = {0.1f, 0.2f, 0.9f};
  panel.cornerRadius = 20.0f;
  canvas.addRect(panel);
  // The scene is the same as before, so whatever differs between the two pictures was drawn by the
  // canvas.
  Image after = render(&canvas);

  auto differs = [&](int x, int y) {
    const std::uint8_t* a = before.pixel(x, y);
    const std::uint8_t* b = after.pixel(x, y);
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 30;
  };
  int inside = 0, outside = 0;
  // Scans the label's rectangle and a margin of 10 pixels all round, where spilled glyphs would
  // show.
  for (int y = 240; y < 330; ++y)
    for (int x = 10; x < 270; ++x) {
      bool inRect = x >= 20 && x < 260 && y >= 250 && y < 320;
      (inRect ? inside : outside) += differs(x, y);
    }
  EXPECT_GT(inside, 100) << "the label left no glyph pixels";
  EXPECT_EQ(outside, 0) << "text spilled outside its rectangle";

  const std::uint8_t* centre = after.pixel(500, 80);
  EXPECT_GT(centre[2], 200);
  EXPECT_LT(centre[0], 50);
  // The panel spans x 450 to 550 and y 50 to 110, so its corner arc is centred at (470, 70) with
  // radius 20. The pixel (451, 51) is about 27 away and lies outside it.
  EXPECT_FALSE(differs(451, 51)) << "the rounded corner should leave the scene visible";
  EXPECT_TRUE(differs(460, 80)) << "the straight edge is drawn";
  // One run for the text and one for the rectangle.
  EXPECT_EQ(renderer_->statsLastFrame().canvasDrawCalls, 2);
}

TEST_F(GlRenderTest, AnOutlinedTextIsRingedInItsOutlineColourUnderTheGlyphs) {
  // White text over a white panel: only the outline can make it readable.
  CanvasDrawList canvas;
  // Covers exactly the area scanned below, so no pixel of the scene enters the counts.
  canvas.addRectCorners({10, 240}, {330, 330}, {1, 1, 1});
  CanvasText label{"Level 12", 40, {1, 1, 1}, {10, 240}, {330, 330}};
  label.outlineWidth = 3;
  label.outlineColor = {0.1f, 0.1f, 0.6f};
  canvas.addText(label);
  Image shot = render(&canvas);
  int white = 0, ring = 0, other = 0;
  for (int y = 240; y < 330; ++y)
    for (int x = 10; x < 330; ++x) {
      const std::uint8_t* p = shot.pixel(x, y);
      // The outline colour comes to about (26, 26, 153) in bytes, which the second test admits
      // with some room. Blended edge pixels fall through to other.
      if (p[0] > 240 && p[1] > 240 && p[2] > 240)
        ++white;
      else if (p[0] < 40 && p[1] < 40 && p[2] > 130)
        ++ring;
      else
        ++other;
    }
  EXPECT_GT(ring, 400) << "the outline colour round the glyphs";
  EXPECT_GT(white, ring) << "the panel and the glyphs on top of their outline";
  EXPECT_LT(other, ring) << "edges blend; nothing else is drawn";
  EXPECT_EQ(renderer_->statsLastFrame().canvasDrawCalls, 3) << "the panel, the outline, the glyphs";
}

TEST_F(GlRenderTest, MembersOfOneMeshFamilyKeepTheirOwnShapeAndColour) {
  // Two capsule sizes share a triangle list, so they are drawn by one call; the second size may
  // join before the first frame or after frames were drawn (a later level's shapes), and the
  // picture is the same either way.
  std::vector<Image> pictures;
  for (const bool joinsLater : {false, true}) {
    SCOPED_TRACE(joinsLater ? "the low capsule joins after a frame" : "both join before the first frame");
    // A fresh renderer for each pass; otherwise the second would start with a family that already
    // holds the low capsule. The new one is created before the assignment destroys the old.
    renderer_ = GlRenderer::create(*window_);
    ASSERT_TRUE(renderer_);
    ground_ = renderer_->uploadMesh(makePlane({40, 40}));
    const MeshId tall = renderer_->uploadMesh(makeCapsule(0.5f, 4.0f));
    // Submits its own items and not box_, whose id came from the renderer just replaced. An
    // invalid id leaves the low capsule out.
    const auto draw = [&](MeshId low) {
      renderer_->beginFrame(camera_, light_, environment_);
      renderer_->submit({ground_, Mat4(1.0f), {0.9f, 0.9f, 0.85f}});
      renderer_->submit({tall, glm::translate(Mat4(1.0f), Vec3(-2, 2, 0)), {0.1f, 0.2f, 0.9f}});
      if (low != kInvalidMesh)
        renderer_->submit({low, glm::translate(Mat4(1.0f), Vec3(2, 0.5f, 0)), {0.1f, 0.8f, 0.1f}});
      renderer_->endFrame();
    };
    // Makes sure the family has been drawn with one member before it grows.
    if (joinsLater) draw(kInvalidMesh);
    const MeshId low = renderer_->uploadMesh(makeCapsule(0.5f, 1.0f));
    draw(low);
    const Image image = renderer_->readPixels();
    EXPECT_EQ(renderer_->drawCallsLastFrame(), 2) << "the ground, and both capsules together";
    const std::uint8_t* tallTop = pixelAt(image, {-2, 3.5f, 0});
    EXPECT_GT(tallTop[2], tallTop[0] + 60) << "the tall capsule reaches 3.5 m, in its own blue";
    const std::uint8_t* lowBody = pixelAt(image, {2, 0.5f, 0});
    EXPECT_GT(lowBody[1], lowBody[0] + 60) << "the low one is green";
    // Had the low capsule been drawn with the tall one's vertices, green would stand out here; red
    // and green close together mean background.
    const std::uint8_t* aboveLow = pixelAt(image, {2, 3.5f, 0});
    EXPECT_LT(std::abs(aboveLow[1] - aboveLow[0]), 40) << "and ends well below 3.5 m";
    pictures.push_back(image);
  }
  ASSERT_EQ(pictures.size(), 2u);
  // Compares the colour bytes exactly and leaves out alpha. Both passes end on the same scene, so
  // even one differing pixel means that the time of joining mattered.
  int unlike = 0;
  for (int y = 0; y < pictures[0].height; ++y)
    for (int x = 0; x < pictures[0].width; ++x)
      unlike += std::memcmp(pictures[0].pixel(x, y), pictures[1].pixel(x, y), 3) != 0;
  EXPECT_EQ(unlike, 0) << "pixels that differ when the low capsule joins after a frame";
}

TEST_F(GlRenderTest, ASmallerRenderScaleStretchesTheSceneButKeepsTheCanvasSharp) {
  CanvasDrawList canvas;
  canvas.addText({"Lap 1/3", 32, {1, 1, 1}, {20, 250}, {260, 320}});
  const Image full = render(&canvas);
  GlRendererOptions half;
  half.renderScale = 0.5f;
  ASSERT_TRUE(restart(half));
  const Image scaled = render(&canvas);
  ASSERT_EQ(scaled.width, full.width);
  ASSERT_EQ(scaled.height, full.height);

  const std::uint8_t* box = pixelAt(scaled, {0, 1, 0});
  EXPECT_GT(box[0], 120);
  EXPECT_GT(box[0], 2 * box[1]);
  Vec3 shadowed = Vec3(0, 2, 0) + light_.direction * (2.0f / -light_.direction.y);
  EXPECT_LT(luminance(pixelAt(scaled, shadowed)), 0.8f * luminance(pixelAt(scaled, {-3, 0, -1})));
  // The glyphs are drawn at full resolution over the stretched scene: the same pixels are white.
  int same = 0, white = 0;
  for (int y = 250; y < 320; ++y)
    for (int x = 20; x < 260; ++x) {
      const bool a = full.pixel(x, y)[0] > 250 && full.pixel(x, y)[2] > 250;
      const bool b = scaled.pixel(x, y)[0] > 250 && scaled.pixel(x, y)[2] > 250;
      white += a;
      same += a && b;
    }
  EXPECT_GT(white, 100);
  EXPECT_EQ(same, white);
}

// The title frame at start-up: no meshes, at the default smaller scale. It shows the clear colour
// on every pixel; the scene that follows is stretched and shadowed as ever.
TEST_F(GlRenderTest, AFrameWithoutMeshesShowsTheClearColourThenTheSceneDrawsAsEver) {
  GlRendererOptions half;
  half.renderScale = 0.5f;
  renderer_ = GlRenderer::create(*window_, half);
  ASSERT_TRUE(renderer_);
  // In bytes this is 158, 204 and 242 (0.62 x 255 = 158.1), the values looked for below with one
  // step of rounding allowed. The clear colour thus has to reach the screen unaltered.
  environment_.clearColor = {0.62f, 0.8f, 0.95f, 1.0f};
  renderer_->beginFrame(camera_, light_, environment_);
  renderer_->endFrame();
  const Image title = renderer_->readPixels();
  int other = 0;
  for (int y = 0; y < title.height; ++y)
    for (int x = 0; x < title.width; ++x) {
      const std::uint8_t* p = title.pixel(x, y);
      other += std::abs(p[0] - 158) > 1 || std::abs(p[1] - 204) > 1 || std::abs(p[2] - 242) > 1;
    }
  EXPECT_EQ(other, 0);

  // The first meshes arrive only after a frame has been drawn without any, so drawing and shadows
  // have to start up properly from that state.
  ground_ = renderer_->uploadMesh(makePlane({40, 40}));
  box_ = renderer_->uploadMesh(makeBox({2, 2, 2}));
  const Image scene = render();
  EXPECT_GT(pixelAt(scene, {0, 1, 0})[0], 2 * pixelAt(scene, {0, 1, 0})[1]);
  Vec3 shadowed = Vec3(0, 2, 0) + light_.direction * (2.0f / -light_.direction.y);
  EXPECT_LT(luminance(pixelAt(scene, shadowed)), 0.8f * luminance(pixelAt(scene, {-3, 0, -1})));
  EXPECT_EQ(renderer_->statsLastFrame().shadowDrawCalls, 2);
}

// Below full scale the small picture is stretched over the whole window, the right way up and
// in place: away from edges, where resampling blurs, it matches the full-scale picture.
TEST_F(GlRenderTest, TheStretchedSceneCoversTheWindowAsAtFullScale) {
  const Image full = render();
  for (float scale : {0.5f, 0.75f}) {
    GlRendererOptions options;
    options.renderScale = scale;
    ASSERT_TRUE(restart(options));
    const Image scaled = render();
    ASSERT_EQ(scaled.width, full.width);
    ASSERT_EQ(scaled.height, full.height);
    int unlike = 0;
    for (int y = 0; y < full.height; ++y)
      for (int x = 0; x < full.width; ++x) {
        int worst = 0;
        for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(full.pixel(x, y)[c] - scaled.pixel(x, y)[c]));
        unlike += worst > 48;
      }
    EXPECT_LT(unlike, full.width * full.height / 50) << "render scale " << scale;
    for (glm::ivec2 corner : {glm::ivec2(0, 0), glm::ivec2(full.width - 1, full.height - 1)})
      for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(full.pixel(corner.x, corner.y)[c], scaled.pixel(corner.x, corner.y)[c], 8)
            << "render scale " << scale << ", corner " << corner.x << "," << corner.y;
  }
}

// At full scale the edges' stair steps are blended into their neighbours and nothing else moves:
// a pixel whose neighbours all share its colour stays as it was, and a changed one lies between
// the colours round it.
TEST_F(GlRenderTest, SmoothingBlendsOnlyTheEdgesAtFullScale) {
  GlRendererOptions sharpLook;
  sharpLook.smoothEdges = false;
  ASSERT_TRUE(restart(sharpLook));
  camera_.rotation = quatFromEuler({25, 20, 0});  // the box's outline slants across the pixel grid
  const Image sharp = render();
  ASSERT_TRUE(restart({}));
  const Image smooth = render();
  ASSERT_EQ(smooth.width, sharp.width);
  int changed = 0, facesChanged = 0, outside = 0;
  for (int y = 1; y + 1 < sharp.height; ++y)
    for (int x = 1; x + 1 < sharp.width; ++x) {
      bool uniform = true, differs = false, beyond = false;
      for (int c = 0; c < 3; ++c) {
        int lo = 255, hi = 0;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            lo = std::min<int>(lo, sharp.pixel(x + dx, y + dy)[c]);
            hi = std::max<int>(hi, sharp.pixel(x + dx, y + dy)[c]);
          }
        const int v = smooth.pixel(x, y)[c];
        uniform = uniform && lo == hi;
        differs = differs || v != sharp.pixel(x, y)[c];
        beyond = beyond || v < lo - 1 || v > hi + 1;
      }
      changed += differs;
      facesChanged += differs && uniform;
      outside += beyond;
    }
  EXPECT_GT(changed, 200);  // the box's outline and its shadow's
  EXPECT_EQ(facesChanged, 0);
  EXPECT_EQ(outside, 0);
}

// The flat slabs skip their shadow taps only where no shadow can fall: the picture is the one
// every tile shaded in full gives, with the shadows of a box, of a slab held up over the ground
// and of a long slab turned across the view. (Sharp, to compare pixel for pixel: the smoothing
// leaves the soft edge of a shadow away from every mesh's edge as it is.)
TEST_F(GlRenderTest, SkippingIdleTilesKeepsThePicture) {
  GlRendererOptions skip;
  skip.smoothEdges = false;
  ASSERT_TRUE(restart(skip));
  const MeshId slab = renderer_->uploadMesh(makeBox({6, 0.2f, 6}));
  const MeshId beam = renderer_->uploadMesh(makeBox({30, 0.3f, 4}));
  const Mat4 heldUp = glm::translate(Mat4(1.0f), Vec3(-7, 2.5f, 4));
  const Mat4 across = glm::rotate(glm::translate(Mat4(1.0f), Vec3(4, 0.15f, 8)), glm::radians(35.0f), Vec3(0, 1, 0));
  const auto frame = [&] {
    renderer_->beginFrame(camera_, light_, environment_);
    renderer_->submit({ground_, Mat4(1.0f), {0.9f, 0.9f, 0.85f}});
    renderer_->submit({box_, glm::translate(Mat4(1.0f), Vec3(0, 1, 0)), {0.9f, 0.1f, 0.1f}});
    renderer_->submit({slab, heldUp, {0.3f, 0.5f, 0.9f}});
    renderer_->submit({beam, across, {0.8f, 0.7f, 0.4f}});
    renderer_->endFrame();
    return renderer_->readPixels();
  };
  const Image skipping = frame();
  const FrameStats stats = renderer_->statsLastFrame();
  GlRendererOptions everyTile = skip;
  everyTile.skipIdleTiles = false;
  ASSERT_TRUE(restart(everyTile));
  // The meshes come in the same order, so they get the same ids again.
  ASSERT_EQ(renderer_->uploadMesh(makeBox({6, 0.2f, 6})), slab);
  ASSERT_EQ(renderer_->uploadMesh(makeBox({30, 0.3f, 4})), beam);
  const Image full = frame();

  EXPECT_GT(stats.shadowedTiles, 0);
  EXPECT_LT(stats.shadowedTiles, stats.tiles) << "some tiles skip the taps";
  // The held-up slab's shadow on the ground, against open ground.
  const Vec3 under = Vec3(-7, 2.6f, 4) + light_.direction * (2.6f / -light_.direction.y);
  EXPECT_LT(luminance(pixelAt(full, under)), 0.8f * luminance(pixelAt(full, {-3, 0, -1})));
  ASSERT_EQ(skipping.rgba.size(), full.rgba.size());
  int differ = 0;
  for (std::size_t i = 0; i < full.rgba.size(); ++i) differ += skipping.rgba[i] != full.rgba[i];
  EXPECT_EQ(differ, 0);
}

TEST_F(GlRenderTest, ScreenshotSurvivesAPngRoundTrip) {
  Image image = render();
  // The process id in the name keeps test runs at the same time from overwriting each other's
  // file.
  std::string path = (std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "_shot.png")).string();
  ASSERT_TRUE(writePng(path, image));
  Image back;
  ASSERT_TRUE(readPng(path, back));
  std::remove(path.c_str());
  EXPECT_EQ(back.width, image.width);
  EXPECT_EQ(back.height, image.height);
  Vec3 s = camera_.worldToScreen({0, 1, 0});
  const std::uint8_t* original = image.pixel(static_cast<int>(s.x), static_cast<int>(s.y));
  const std::uint8_t* reread = back.pixel(static_cast<int>(s.x), static_cast<int>(s.y));
  // Compares all four bytes, alpha included, at the box's centre. As ints they are printed as
  // numbers when the check fails.
  EXPECT_EQ(std::vector<int>(original, original + 4), std::vector<int>(reread, reread + 4));
}

}  // namespace
}  // namespace sw
