/*
 * Gives the frame one draw entry for its object's mesh, placed by the world matrix and coloured by
 * the renderer's own material or else the shared one.
 */
#include "platform/render/mesh_renderer.h"

#include "platform/core/object.h"
#include "platform/core/reflect.h"
#include "platform/render/mesh_holder.h"

namespace sw {

void MeshRenderer::reflect(Reflect<MeshRenderer>& r) {
  r.field("Material", &MeshRenderer::Material)
      .dumped("OwnMaterial", [](const MeshRenderer& m) { return m.own_ ? assetContents(*m.own_) : Json(nullptr); })
      .runInEditMode();
}

void MeshRenderer::setSharedMaterial(std::shared_ptr<sw::Material> material) {
  Material = Asset<sw::Material>(std::move(material), "");
  // Without this the old own copy would still win in drawColor and hide the new material.
  own_.reset();
}

const std::shared_ptr<sw::Material>& MeshRenderer::material() {
  if (!own_) own_ = ownCopyOf(Material.shared());
  return own_;
}

void MeshRenderer::collectDraws(std::vector<MeshDraw>& out) const {
  // Looked up again on each call while no holder is known, so one added later is still picked up.
  if (!holder_) holder_ = gameObject().getComponent<MeshHolder>();
  const MeshHolder* holder = holder_.get();
  if (!holder) return;
  out.push_back({holder, transform().localToWorld(), drawColor(own_, Material.shared())});
}

}  // namespace sw
