// The still shadow layer against a full shadow pass: the same frames drawn by a renderer that
// caches the shadow of what stands still and by one that draws every caster each frame.
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>

#include "gl_test_window.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/mesh_shapes.h"

namespace sw {
namespace {

Mat4 at(const Vec3& p) { return glm::translate(Mat4(1.0f), p); }

struct Thing {
  int mesh = 0;  // 0 ground, 1 box, 2 sphere
  Mat4 model{1.0f};
  Color color{0.8f, 0.3f, 0.2f};
};

// Pixels where the two pictures differ by more than a few levels in some channel.
int changedPixels(const Image& a, const Image& b) {
  int changed = 0;
  for (std::size_t i = 0; i + 3 < a.rgba.size(); i += 4) {
    int most = 0;
    for (std::size_t c = 0; c < 3; ++c) most = std::max(most, std::abs(a.rgba[i + c] - b.rgba[i + c]));
    changed += most > 24;
  }
  return changed;
}

class StillShadowTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string whyNot;
    window_ = test::openGlTestWindow(whyNot);
    if (!window_) GTEST_SKIP() << "no display for the GL test: " << whyNot;
    GlRendererOptions full;
    full.cacheStillShadows = false;
    cached_ = GlRenderer::create(*window_);
    full_ = GlRenderer::create(*window_, full);
    ASSERT_TRUE(cached_ && full_) << "GlRenderer could not start (see log)";
    for (GlRenderer* r : {cached_.get(), full_.get()}) {
      meshes_[r].push_back(r->uploadMesh(makePlane({400, 400})));
      meshes_[r].push_back(r->uploadMesh(makeBox({2, 2, 2})));
      meshes_[r].push_back(r->uploadMesh(makeSphere(0.8f, 12, 16)));
    }
    const glm::ivec2 size = window_->drawableSize();
    camera_.viewportSize = {size.x, size.y};
    camera_.rotation = quatFromEuler({35, 0, 0});
    lookAt({0, 0, 0});
    environment_.fog = false;
  }

  void lookAt(const Vec3& point) {
    camera_.position = point + Vec3(0, 9, -13);
    light_.direction = glm::normalize(Vec3(1, -1.2f, 1));
    light_.shadowBox = {point, 30.0f, 120.0f};
    light_.shadowStrength = 0.8f;
  }

  Image draw(GlRenderer& renderer, const std::vector<Thing>& things) {
    renderer.beginFrame(camera_, light_, environment_);
    for (const Thing& t : things)
      renderer.submit({meshes_[&renderer][static_cast<std::size_t>(t.mesh)], t.model, t.color});
    renderer.endFrame();
    return renderer.readPixels();
  }

  // A frame by the caching renderer, checked against the full pass; its picture.
  Image drawAndCompare(const std::vector<Thing>& things, const char* what) {
    const Image cached = draw(*cached_, things);
    const Image full = draw(*full_, things);
    EXPECT_LE(changedPixels(cached, full), 20) << what;
    return cached;
  }

  // Frames enough for everything drawn the same to settle into the layer.
  void settle(const std::vector<Thing>& things) {
    for (int i = 0; i <= StillShadowLayer::kSettleFrames; ++i) draw(*cached_, things);
    ASSERT_EQ(cached_->statsLastFrame().shadowInstances, 0) << "every caster is in the still layer";
  }

  static std::vector<Thing> yard() {
    return {{0, Mat4(1.0f), {0.9f, 0.9f, 0.85f}},
            {1, at({0, 1, 0})},
            {1, at({-4, 1, 3})},
            {1, glm::scale(at({4, 2, 2}), Vec3(1, 2, 1))}};
  }

  std::unique_ptr<Window> window_;
  std::unique_ptr<GlRenderer> cached_, full_;
  std::map<GlRenderer*, std::vector<MeshId>> meshes_;
  Camera camera_;
  DirectionalLight light_;
  Environment environment_;
};

TEST_F(StillShadowTest, AStillSceneLooksAsWithAFullShadowPass) {
  settle(yard());
  const Image picture = drawAndCompare(yard(), "still");
  EXPECT_EQ(cached_->statsLastFrame().layerRebuilds, 0);
  EXPECT_GT(changedPixels(picture, draw(*cached_, {yard()[0]})), 1000) << "the boxes and their shadows are in view";
}

// Its neighbour stands where the part drawn again reaches: its shadow must be drawn there again too.
TEST_F(StillShadowTest, AStillBoxThatMovesLeavesNoShadowBehind) {
  std::vector<Thing> things = yard();
  things.push_back({1, glm::scale(at({1.5f, 1.5f, 0.5f}), Vec3(0.5f, 1.5f, 0.5f))});
  settle(things);
  const Image before = draw(*cached_, things);
  things[1].model = at({-1, 1, -4});
  const Image moved = drawAndCompare(things, "the frame it moves");
  EXPECT_EQ(cached_->statsLastFrame().layerRepairs, 1) << "its old shadow is in the layer";
  EXPECT_EQ(cached_->statsLastFrame().layerRebuilds, 0) << "only where it stood is drawn again";
  EXPECT_GT(changedPixels(before, moved), 500) << "the box and its shadow moved in the picture";
  drawAndCompare(things, "the frame after");
}

TEST_F(StillShadowTest, ABoxThatKeepsMovingIsDrawnOverTheLayerEachFrame) {
  std::vector<Thing> things = yard();
  things.push_back({2, at({2, 0.8f, -2})});
  settle(things);
  int repairs = 0;
  for (int i = 1; i <= 12; ++i) {
    things[4].model = at({2 - 0.4f * static_cast<float>(i), 0.8f + 0.2f * static_cast<float>(i), -2});
    drawAndCompare(things, ("frame " + std::to_string(i) + " of its flight").c_str());
    repairs += cached_->statsLastFrame().layerRepairs;
    EXPECT_EQ(cached_->statsLastFrame().layerRebuilds, 0);
    EXPECT_EQ(cached_->statsLastFrame().shadowInstances, 1) << "only the flying ball, frame " << i;
  }
  EXPECT_EQ(repairs, 1) << "once, where it stood still";
  // It lands and settles: drawn into the layer on top of what stands there, not drawn again whole.
  int adds = 0;
  for (int i = 0; i <= StillShadowLayer::kSettleFrames; ++i) {
    draw(*cached_, things);
    adds += cached_->statsLastFrame().layerAdds;
    EXPECT_EQ(cached_->statsLastFrame().layerRebuilds, 0);
  }
  EXPECT_EQ(adds, 1);
  drawAndCompare(things, "settled again");
  EXPECT_EQ(cached_->statsLastFrame().shadowInstances, 0);
}

TEST_F(StillShadowTest, AViewThatMovesFarDrawsTheLayerAgain) {
  std::vector<Thing> things = yard();
  for (const Vec3& p : {Vec3(80, 1, 60), Vec3(84, 1, 62)}) things.push_back({1, at(p)});
  settle(things);
  lookAt({1, 0, 1});
  drawAndCompare(things, "a step");
  EXPECT_EQ(cached_->statsLastFrame().layerRebuilds, 0) << "a step stays inside the layer";
  lookAt({82, 0, 60});
  const Image far = drawAndCompare(things, "far away");
  EXPECT_EQ(cached_->statsLastFrame().layerRebuilds, 1);
  EXPECT_GT(changedPixels(far, draw(*full_, {things[0]})), 500) << "the far boxes and their shadows are in view";
}

// A camera that follows a runner: the layer slides along in strips, and every frame looks as with a
// full pass, the strips' casters and what was moved over alike.
TEST_F(StillShadowTest, AViewThatWalksSlidesTheLayerAlong) {
  std::vector<Thing> things = yard();
  for (int i = 1; i <= 12; ++i) things.push_back({1, at({4.0f * static_cast<float>(i), 1, (i % 3 - 1) * 3.0f})});
  settle(things);
  Vec3 at(0);
  for (const Vec3 way : {Vec3(1, 0, 0), Vec3(-0.6f, 0, 0.8f)}) {
    int slides = 0, rebuilds = 0;
    for (int i = 1; i <= 60; ++i) {
      at += 0.6f * way;
      lookAt(at);
      drawAndCompare(things, ("step " + std::to_string(i)).c_str());
      slides += cached_->statsLastFrame().layerSlides;
      rebuilds += cached_->statsLastFrame().layerRebuilds;
    }
    EXPECT_GE(slides, 2) << "along " << way.x << ", " << way.z;
    EXPECT_EQ(rebuilds, 0) << "a walk never draws the whole layer again";
  }
}

}  // namespace
}  // namespace sw
