#pragma once
#include <memory>
#include <vector>

#include "platform/core/asset.h"
#include "platform/render/material.h"
#include "platform/render/renderer_component.h"

namespace sw {

// One piece of a character body: the MeshHolder on its object, drawn by the nearest BodyRenderer
// above it with that renderer's material at MaterialIndex.
class BodyPart : public Component {
public:
  int MaterialIndex = 0;

  static void reflect(Reflect<BodyPart>& r);

private:
  friend class BodyRenderer;
  mutable bool reportedBadIndex_ = false;  // warn once, not every frame
};

// A character body with several materials (the game tints material 0 or 1): draws every active
// BodyPart below its object, its own object included.
class BodyRenderer : public RendererComponent {
public:
  std::vector<Asset<Material>> Materials;  // the shared materials

  static void reflect(Reflect<BodyRenderer>& r);

  std::vector<std::shared_ptr<Material>> sharedMaterials() const;
  // Grows the list when the index lies past its end; replaces that slot's own copy.
  void setSharedMaterial(std::size_t index, std::shared_ptr<Material> material);
  // The own copy at the index, made from the shared one on first access; null (and logged) past the end.
  std::shared_ptr<Material> material(std::size_t index);
  // Own copies of every slot.
  std::vector<std::shared_ptr<Material>> materials();

  void collectDraws(std::vector<MeshDraw>& out) const override;

private:
  std::vector<std::shared_ptr<Material>> own_;  // by index; null until first asked for
};

}  // namespace sw
