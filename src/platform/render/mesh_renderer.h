#pragma once
#include <memory>

#include "platform/core/asset.h"
#include "platform/render/material.h"
#include "platform/render/renderer_component.h"

namespace sw {

// Draws the MeshHolder of its object with the object's world matrix and its material's colour.
class MeshRenderer : public RendererComponent {
public:
  Asset<sw::Material> Material;  // the shared material

  static void reflect(Reflect<MeshRenderer>& r);

  // Changing it recolours every renderer that shares it.
  std::shared_ptr<sw::Material> sharedMaterial() const { return Material.shared(); }
  // Replaces this renderer's own copy too.
  void setSharedMaterial(std::shared_ptr<sw::Material> material);
  // This renderer's own copy, made from the shared material on first access.
  const std::shared_ptr<sw::Material>& material();

  void collectDraws(std::vector<MeshDraw>& out) const override;

private:
  std::shared_ptr<sw::Material> own_;
  mutable Ref<MeshHolder> holder_;  // found once, not on every frame
};

}  // namespace sw
