#pragma once
#include <vector>

#include "platform/render/renderer.h"

namespace sw {

// Per-instance data, laid out exactly as the instance buffer the GPU reads.
struct InstanceData {
  Mat4 model;
  Vec4 color;
};

struct DrawBatch {
  MeshId mesh = kInvalidMesh;
  bool translucent = false;
  int firstInstance = 0;
  int instanceCount = 0;
};

// Groups a frame's items by mesh so each group is one instanced draw call. Opaque batches come
// first, then translucent ones (alpha < 1), which are drawn blended and cast no shadow.
class DrawBatcher {
public:
  void clear();
  void add(const DrawItem& item);
  void build();

  const std::vector<DrawBatch>& batches() const { return batches_; }
  const std::vector<InstanceData>& instances() const { return instances_; }
  int opaqueBatchCount() const { return opaqueBatches_; }

private:
  std::vector<DrawItem> items_;
  std::vector<DrawBatch> batches_;
  std::vector<InstanceData> instances_;
  int opaqueBatches_ = 0;
};

}  // namespace sw
