/*
 * Checks how submitted items become draw batches and how the shadow view is fitted to what the
 * camera sees. Some tests run whole renderer frames and read the statistics; others drive the
 * batcher directly, adding meshes and items, building for a camera and a light, then reading
 * instances and batches. Meshes with the same triangle list form a family whose members can share
 * a draw. The last test keeps one shadow layer across many frames while the batcher is cleared and
 * refilled for each.
 */
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <map>

#include "platform/core/log.h"
#include "platform/render/light_component.h"
#include "platform/render/mesh_shapes.h"
#include "platform/render/null_renderer.h"

namespace sw {
namespace {

// The translation ends up in column 3 of the matrix, which is why the tests read a place back from
// model[3].
Mat4 at(const Vec3& p) { return glm::translate(Mat4(1.0f), p); }

// Above and behind the origin, looking down at it along +Z, as a level's camera does.
Camera levelCamera() {
  // Pitched down by 45 degrees from a height of 10, the middle of the view meets the ground at z =
  // -4. With 25 degrees to either side, the ground is seen from about z = -10 to z = 13 along the
  // middle, and the items meant to be visible must stay within that.
  Camera camera;
  camera.position = {0, 10, -14};
  camera.rotation = quatFromEuler({45, 0, 0});
  camera.verticalFovDegrees = 50;
  return camera;
}

// Shadows reaching 60 m round the camera's look point, as the worlds' suns have.
DirectionalLight sunFor(const Camera& camera) {
  DirectionalLight light;
  // The box is worked out from the camera, so a camera that moves needs a new light; the texel
  // test below makes one.
  light.shadowBox = shadowBoxFor(camera, 60.0f);
  return light;
}

TEST(Batching, MeshesOfOneTriangleListShareOneDrawCall) {
  NullRenderer renderer;
  std::vector<MeshId> rocks;
  // The seed changes a rock's shape but not its triangle list, so ten different meshes can still
  // go out in one draw.
  for (std::uint64_t seed = 1; seed <= 10; ++seed) rocks.push_back(renderer.uploadMesh(makeRock(seed)));
  const MeshId capsules[] = {renderer.uploadMesh(makeCapsule(0.27f, 0.8f)),
                             renderer.uploadMesh(makeCapsule(0.08f, 0.62f))};
  const MeshId box = renderer.uploadMesh(makeBox({1, 1, 1}));
  const Camera camera = levelCamera();
  renderer.beginFrame(camera, sunFor(camera), {});
  for (int i = 0; i < 30; ++i) {
    // x runs from -4.5 to 4.5 and z from 0 to 2, with the capsules 4 further on and the boxes 3
    // nearer. All 90 items stay in view, so culling cannot lower the counts.
    const float x = static_cast<float>(i % 10) - 4.5f, z = static_cast<float>(i / 10);
    renderer.submit({rocks[static_cast<std::size_t>(i % 10)], at({x, 0.5f, z}), {0.5f, 0.5f, 0.5f}});
    renderer.submit({capsules[i % 2], at({x, 1, z + 4}), {0.9f, 0.2f, 0.1f}});
    renderer.submit({box, at({x, 0.5f, z - 3}), {0.2f, 0.2f, 0.9f}});
  }
  renderer.endFrame();
  EXPECT_EQ(renderer.statsLastFrame().drawItems, 90);
  EXPECT_EQ(renderer.statsLastFrame().sceneInstances, 90);
  EXPECT_EQ(renderer.drawCallsLastFrame(), 3) << "rocks, capsules, boxes";
  EXPECT_EQ(renderer.statsLastFrame().shadowDrawCalls, 3) << "the shadow pass keeps to the same batches";

  // An empty frame after a full one shows that the counters start again from zero.
  renderer.beginFrame(camera, sunFor(camera), {});
  renderer.endFrame();
  EXPECT_EQ(renderer.drawCallsLastFrame(), 0) << "stats belong to one frame";
}

TEST(Batching, EachInstanceKeepsItsMemberAndColour) {
  DrawBatcher batcher;
  const MeshId a = batcher.addMesh(makeRock(1)), b = batcher.addMesh(makeRock(2)),
               box = batcher.addMesh(makeBox({1, 1, 1}));
  // The family says which items can share a draw, the variant which member an instance shows.
  EXPECT_EQ(batcher.slot(a).family, batcher.slot(b).family);
  EXPECT_NE(batcher.slot(a).variant, batcher.slot(b).variant);
  EXPECT_NE(batcher.slot(a).family, batcher.slot(box).family);
  EXPECT_EQ(batcher.familyCount(), 2);

  const Camera camera = levelCamera();
  // The meshes are mixed on purpose, so grouping them by family has to change their order. Item i
  // gets x = i - 2.5 and red = i / 10, which lets each instance be traced back wherever it ends
  // up.
  const MeshId order[] = {a, b, box, b, a, box};
  for (int i = 0; i < 6; ++i)
    batcher.add({order[i], at({static_cast<float>(i) - 2.5f, 0.5f, 0}), {static_cast<float>(i) / 10.0f, 0, 0, 1}});
  batcher.build(camera, sunFor(camera), kFullShadowMapSize);
  ASSERT_EQ(batcher.sceneInstanceCount(), 6);
  for (int i = 0; i < 6; ++i) {
    const InstanceData& d = batcher.instances()[static_cast<std::size_t>(i)];
    // Item 3 has red 0.3 and gives back 3. Rounding is needed because the product may fall just
    // below the whole number, which a plain cast would cut to 2.
    const int original = static_cast<int>(std::lround(d.color.r * 10.0f));
    EXPECT_FLOAT_EQ(d.model[3].x, static_cast<float>(original) - 2.5f) << "colour and place stay together";
    EXPECT_EQ(static_cast<int>(d.variant), batcher.slot(order[original]).variant);
  }
}

TEST(Batching, OnlyWhatTheCameraMaySeeIsDrawnAndOnlyWhatMayShadowItCasts) {
  NullRenderer renderer;
  const MeshId box = renderer.uploadMesh(makeBox({1, 1, 1}));
  const Camera camera = levelCamera();
  renderer.beginFrame(camera, sunFor(camera), {});
  renderer.submit({box, at({0, 0.5f, 0}), {}});    // in view
  renderer.submit({box, at({0, 0.5f, -40}), {}});  // behind the camera
  renderer.submit({box, at({300, 0.5f, 0}), {}});  // far to the side
  renderer.submit({box, at({0, 0.5f, 400}), {}});  // beyond the far plane
  renderer.submit({box, at({0, 40, 0}), {}});      // above the view, between the sun and the ground
  renderer.endFrame();
  // drawItems counts every accepted submit, before culling; only the instance counts show what was
  // left out.
  const FrameStats& stats = renderer.statsLastFrame();
  EXPECT_EQ(stats.drawItems, 5);
  EXPECT_EQ(stats.sceneInstances, 1);
  EXPECT_EQ(stats.shadowInstances, 2) << "the box in view, and the one overhead that shades it";
  EXPECT_GT(stats.shadowTexels.x, 0);
}

TEST(Batching, OpaqueFrontToBackThenTranslucentBackToFront) {
  DrawBatcher batcher;
  const MeshId box = batcher.addMesh(makeBox({1, 1, 1})), ball = batcher.addMesh(makeSphere(0.5f));
  const Camera camera = levelCamera();
  // Distances along the view: the ball at z = 2 is nearest of the opaque items.
  const struct {
    // Alpha below 1 makes an item translucent: the first four are opaque and the last three are
    // not.
    MeshId mesh;
    float z;
    float alpha;
  } items[] = {{box, 8, 1}, {ball, 2, 1}, {box, 4, 1}, {ball, 9, 1}, {box, 3, 0.5f}, {ball, 6, 0.5f}, {box, 5, 0.5f}};
  for (const auto& i : items) batcher.add({i.mesh, at({0, 0.5f, i.z}), {1, 1, 1, i.alpha}});
  batcher.build(camera, sunFor(camera), kFullShadowMapSize);

  std::vector<std::pair<int, std::vector<float>>> seen;  // family, z of its instances
  std::vector<bool> translucent;
  for (const DrawBatch& b : batcher.batches()) {
    std::vector<float> zs;
    // Instances lie in drawing order and each batch is a run of them, so this also reads the order
    // within a batch.
    for (int i = b.firstInstance; i < b.firstInstance + b.instanceCount; ++i)
      zs.push_back(batcher.instances()[static_cast<std::size_t>(i)].model[3].z);
    seen.emplace_back(b.family, zs);
    translucent.push_back(b.translucent);
  }
  const int boxes = batcher.slot(box).family, balls = batcher.slot(ball).family;
  using Batch = std::pair<int, std::vector<float>>;
  // Opaque batches go by their nearest item, so the balls (2) come before the boxes (4), and the
  // ball at 9 joins them although it lies behind both boxes. Translucent items keep strict depth
  // order, 6, 5, 3, and share a batch only where neighbours have the same family, as the boxes at
  // 5 and 3 do.
  EXPECT_EQ(seen, (std::vector<Batch>{{balls, {2, 9}}, {boxes, {4, 8}}, {balls, {6}}, {boxes, {5, 3}}}));
  EXPECT_EQ(translucent, (std::vector<bool>{false, false, true, true}));
  EXPECT_EQ(batcher.shadowBatches().size(), 2u) << "translucent items cast no shadow";
}

TEST(Batching, UnknownMeshesAreDroppedAndCounted) {
  NullRenderer renderer;
  MeshId box = renderer.uploadMesh(makeBox({1, 1, 1}));
  renderer.beginFrame(levelCamera(), {}, {});
  renderer.submit({box, Mat4(1.0f), {}});
  renderer.submit({kInvalidMesh, Mat4(1.0f), {}});
  // Only one mesh was uploaded, so this id was never given out. It must be refused like the
  // invalid one, and neither counts as a draw item.
  renderer.submit({box + 5, Mat4(1.0f), {}});
  renderer.endFrame();
  EXPECT_EQ(renderer.statsLastFrame().drawItems, 1);
  EXPECT_EQ(renderer.statsLastFrame().droppedItems, 2);
}

TEST(Batching, MalformedMeshIsRefusedWithAReason) {
  NullRenderer renderer;
  // Has to exist before the upload, or the message would be logged unheard.
  log::Capture capture;
  EXPECT_EQ(renderer.uploadMesh(MeshData{}), kInvalidMesh);
  EXPECT_TRUE(capture.contains("uploadMesh: mesh has no vertices")) << capture.text();
}

TEST(Batching, ShadowsOffMeansNoShadowPass) {
  NullRenderer renderer;
  MeshId box = renderer.uploadMesh(makeBox({1, 1, 1}));
  const Camera camera = levelCamera();
  DirectionalLight light = sunFor(camera);
  light.castShadows = false;
  renderer.beginFrame(camera, light, {});
  renderer.submit({box, Mat4(1.0f), {}});
  renderer.endFrame();
  EXPECT_EQ(renderer.statsLastFrame().shadowDrawCalls, 0);
  // Shadow draws are counted apart, so switching them off leaves the one scene draw as it was.
  EXPECT_EQ(renderer.drawCallsLastFrame(), 1);
}

// The shadow view covers what the camera sees of the light's box, on the texel grid of the box.
TEST(ShadowFit, CoversTheVisibleGroundWithinTheBoxOnAFixedTexelGrid) {
  const Camera camera = levelCamera();
  const DirectionalLight light = sunFor(camera);
  // The receivers lie between heights 0 and 3, and the full map is 2048 texels wide.
  const ShadowView view = fitShadowView(light, camera, 0.0f, 3.0f, 2048);
  ASSERT_FALSE(view.empty());
  EXPECT_LT(view.texels.x * view.texels.y, 2048 * 2048 / 4) << "much less than the whole box";
  EXPECT_LE(view.texels.x, 2048);
  // Ground and head-high points under the screen's corners and middle land inside the view.
  const Mat4 toWorld = glm::inverse(camera.viewProjection());
  for (Vec2 ndc : {Vec2(-0.99f, -0.99f), Vec2(0.99f, -0.99f), Vec2(-0.99f, 0.99f), Vec2(0.99f, 0.99f), Vec2(0, 0)})
    for (float height : {0.0f, 3.0f}) {
      // Depth -1 is the near plane and 1 the far plane. Unprojecting both, with the divide by w
      // below, gives the two ends of the sight line through that point of the screen.
      Vec4 nearP = toWorld * Vec4(ndc, -1, 1), farP = toWorld * Vec4(ndc, 1, 1);
      Vec3 a = Vec3(nearP) / nearP.w, b = Vec3(farP) / farP.w;
      // Finds where the sight line crosses the given height. A line from y = 10 down to y = -10
      // meets height 3 at 7 / 20 = 0.35 of its length. The divisor is not zero, as even the top
      // edge of this view points downwards.
      Vec3 p = glm::mix(a, b, (height - a.y) / (b.y - a.y));
      Vec4 clip = view.viewProjection * Vec4(p, 1);
      EXPECT_LE(std::fabs(clip.x), 1.0f) << "x of " << p.x << "," << p.y << "," << p.z;
      EXPECT_LE(std::fabs(clip.y), 1.0f) << "y of " << p.x << "," << p.y << "," << p.z;
    }
  // A small step of the camera moves the view by whole texels: world points keep their texel phase.
  Camera moved = camera;
  // An uneven step, so the view cannot stay on its grid by chance.
  moved.position += Vec3(0.37f, 0, 0.11f);
  const ShadowView next = fitShadowView(sunFor(moved), moved, 0.0f, 3.0f, 2048);
  const Vec3 probe(1.3f, 0.2f, 2.7f);
  auto texelPhase = [&](const ShadowView& v) {
    // Maps -1..1 to 0..1 and then to texels, using each view's own size. Only the fraction is
    // kept: a point at texel 812.3 in one view and 805.3 in the other has the same phase, so its
    // shadow edge does not shimmer as the camera moves.
    Vec2 t = (Vec2(v.viewProjection * Vec4(probe, 1)) * 0.5f + 0.5f) * Vec2(v.texels);
    return t - glm::floor(t);
  };
  EXPECT_NEAR(texelPhase(view).x, texelPhase(next).x, 1e-2f);
  EXPECT_NEAR(texelPhase(view).y, texelPhase(next).y, 1e-2f);
}

TEST(ShadowFit, NothingToShadowWhenNoReceiverIsSeen) {
  const Camera camera = levelCamera();
  EXPECT_TRUE(fitShadowView(sunFor(camera), camera, 500.0f, 600.0f, 2048).empty()) << "all receivers above the view";
  // A lowest height above the highest stands for an empty range, which must give an empty view.
  EXPECT_TRUE(fitShadowView(sunFor(camera), camera, 1.0f, 0.0f, 2048).empty()) << "no receiver at all";
}

// What stands still goes into the layer once it has settled; a caster that moves every frame never
// does, and costs the layer no work. Nothing is made before then, so the wider view of an opening
// shot does not size the layer that play then keeps.
TEST(StillShadowLayer, TakesInWhatHasSettledAndDoesNoWorkForWhatKeepsMoving) {
  DrawBatcher batcher;
  const MeshId box = batcher.addMesh(makeBox({1, 1, 1}));
  const Camera camera = levelCamera();
  Camera opening = camera;
  opening.position = {0, 30, -42};
  // Lives outside the loop, because it has to remember from frame to frame what has stood still;
  // the batcher is emptied each time.
  StillShadowLayer layer;
  std::map<StillShadowLayer::Work, int> work;
  std::size_t moving = 0, taken = 0;
  glm::ivec2 openingView{0};
  for (int frame = 1; frame <= 300; ++frame) {
    batcher.clear();
    for (int i = 0; i < 5; ++i) batcher.add({box, at({static_cast<float>(i) * 2 - 4, 0.5f, 2}), {}});
    // Rises by 0.01 a frame, from y = 0.51 to 3.5, so it is never in the same place twice.
    batcher.add({box, at({0, 0.5f + 0.01f * static_cast<float>(frame), 0}), {}});  // a lift going up
    // The first ten frames use the wider opening view, with the same light throughout.
    batcher.build(frame <= 10 ? opening : camera, sunFor(camera), 2048, &layer);
    if (frame == 1) openingView = batcher.shadowView().texels;
    ++work[batcher.layerWork()];
    // Summed over all frames, so the total of 5 expected at the end means each still box was drawn
    // into the layer just once.
    for (const DrawBatch& b : batcher.layerBatches()) taken += static_cast<std::size_t>(b.instanceCount);
    // Reset every frame, so after the loop it holds the count of the last frame alone.
    moving = 0;
    for (const DrawBatch& b : batcher.shadowBatches()) moving += static_cast<std::size_t>(b.instanceCount);
    // The last frame before anything may settle: the five still boxes and the lift are all drawn
    // as moving casters.
    if (frame == StillShadowLayer::kSettleFrames - 1) {
      EXPECT_EQ(moving, 6u) << "nothing has settled yet";
      EXPECT_TRUE(layer.view().empty()) << "no layer before something settles";
    }
  }
  EXPECT_EQ(work[StillShadowLayer::Work::Rebuild], 1) << "made once, when the five still boxes settled";
  EXPECT_EQ(work[StillShadowLayer::Work::Add], 0) << "they were in it when it was made";
  EXPECT_EQ(work[StillShadowLayer::Work::Repair], 0) << "nothing left the layer";
  EXPECT_EQ(taken, 5u);
  EXPECT_EQ(moving, 1u) << "only the lift is drawn each frame";
  // The layer is larger than the view in use by the same border on both axes. A layer fitted to
  // another view would hardly differ equally in x and y.
  const glm::ivec2 margin = layer.view().texels - batcher.shadowView().texels;
  EXPECT_EQ(margin.x, margin.y) << "fitted round the view of play";
  EXPECT_TRUE(glm::all(glm::lessThan(layer.view().texels, openingView + margin)))
      << "not round the opening shot's wider view";
}

}  // namespace
}  // namespace sw
