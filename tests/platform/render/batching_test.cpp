#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/render/mesh_shapes.h"
#include "platform/render/null_renderer.h"

namespace sw {
namespace {

TEST(Batching, ThreeHundredItemsOfThreeMeshesAreThreeDrawCalls) {
  NullRenderer renderer;
  MeshId meshes[] = {renderer.uploadMesh(makeBox({1, 1, 1})), renderer.uploadMesh(makeRock(1)),
                     renderer.uploadMesh(makeCapsule(0.5f, 2))};
  renderer.beginFrame({}, {}, {});
  for (int i = 0; i < 300; ++i) {
    float shade = static_cast<float>(i % 7) / 7.0f;  // colours vary within a batch
    renderer.submit(
        {meshes[i % 3], glm::translate(Mat4(1.0f), Vec3(static_cast<float>(i), 0, 0)), {shade, 0.5f, 0.2f}});
  }
  renderer.endFrame();
  EXPECT_EQ(renderer.drawCallsLastFrame(), 3);
  EXPECT_EQ(renderer.statsLastFrame().drawItems, 300);
  EXPECT_EQ(renderer.statsLastFrame().shadowDrawCalls, 3);

  renderer.beginFrame({}, {}, {});
  renderer.endFrame();
  EXPECT_EQ(renderer.drawCallsLastFrame(), 0) << "stats belong to one frame";
}

TEST(Batching, BatchesHoldOnlyTheirMeshAndKeepEveryInstance) {
  DrawBatcher batcher;
  for (int i = 0; i < 20; ++i)
    batcher.add({static_cast<MeshId>(1 + i % 4),
                 glm::translate(Mat4(1.0f), Vec3(static_cast<float>(i), 0, 0)),
                 {1, 1, 1, i % 5 == 0 ? 0.5f : 1.0f}});
  batcher.build();
  const auto& batches = batcher.batches();
  const auto& instances = batcher.instances();
  ASSERT_EQ(instances.size(), 20u);
  std::vector<int> seen(20, 0);
  bool translucentSeen = false;
  int next = 0;
  for (const DrawBatch& batch : batches) {
    EXPECT_EQ(batch.firstInstance, next) << "batches tile the instance buffer in order";
    next += batch.instanceCount;
    if (batch.translucent) translucentSeen = true;
    EXPECT_TRUE(batch.translucent || !translucentSeen) << "translucent batches come after opaque ones";
    for (int i = batch.firstInstance; i < batch.firstInstance + batch.instanceCount; ++i) {
      int original = static_cast<int>(instances[i].model[3].x);
      ++seen[original];
      EXPECT_EQ(static_cast<MeshId>(1 + original % 4), batch.mesh);
      EXPECT_EQ(instances[i].color.a < 1.0f, batch.translucent);
    }
  }
  EXPECT_EQ(next, 20);
  EXPECT_EQ(seen, std::vector<int>(20, 1));
  // Items 0, 5, 10 and 15 are translucent, one on each of the four meshes.
  EXPECT_EQ(batches.size(), 8u);
  EXPECT_EQ(batcher.opaqueBatchCount(), 4);
}

TEST(Batching, UnknownMeshesAreDroppedAndCounted) {
  NullRenderer renderer;
  MeshId box = renderer.uploadMesh(makeBox({1, 1, 1}));
  renderer.beginFrame({}, {}, {});
  renderer.submit({box, Mat4(1.0f), {}});
  renderer.submit({kInvalidMesh, Mat4(1.0f), {}});
  renderer.submit({box + 5, Mat4(1.0f), {}});
  renderer.endFrame();
  EXPECT_EQ(renderer.statsLastFrame().drawItems, 1);
  EXPECT_EQ(renderer.statsLastFrame().droppedItems, 2);
}

TEST(Batching, MalformedMeshIsRefusedWithAReason) {
  NullRenderer renderer;
  log::Capture capture;
  EXPECT_EQ(renderer.uploadMesh(MeshData{}), kInvalidMesh);
  EXPECT_TRUE(capture.contains("uploadMesh: mesh has no vertices")) << capture.text();
}

TEST(Batching, ShadowsOffMeansNoShadowPass) {
  NullRenderer renderer;
  MeshId box = renderer.uploadMesh(makeBox({1, 1, 1}));
  DirectionalLight light;
  light.castShadows = false;
  renderer.beginFrame({}, light, {});
  renderer.submit({box, Mat4(1.0f), {}});
  renderer.endFrame();
  EXPECT_EQ(renderer.statsLastFrame().shadowDrawCalls, 0);
  EXPECT_EQ(renderer.drawCallsLastFrame(), 1);
}

}  // namespace
}  // namespace sw
