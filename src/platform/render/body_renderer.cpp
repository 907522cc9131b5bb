/*
 * Collects the meshes below a body into a frame's draw list, each coloured from the material slot
 * its part names. Two lists run side by side by index: the shared materials, and own copies that
 * material() makes when a slot is first asked for. Drawing reads both and makes no copies, so
 * asking for a material is what separates a body from the shared one. Replacing a shared material
 * drops the own copy in that slot.
 */
#include "platform/render/body_renderer.h"

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"
#include "platform/render/mesh_holder.h"

namespace sw {

void BodyPart::reflect(Reflect<BodyPart>& r) { r.field("MaterialIndex", &BodyPart::MaterialIndex).runInEditMode(); }

void BodyRenderer::reflect(Reflect<BodyRenderer>& r) {
  r.field("Materials", &BodyRenderer::Materials)
      .dumped("OwnMaterials",
              [](const BodyRenderer& b) {
                Json own = Json::array();
                // own_ may be shorter than Materials, so the dump can end early; a null marks a
                // slot with no own copy yet.
                for (const auto& material : b.own_) own.push_back(material ? assetContents(*material) : Json(nullptr));
                return own;
              })
      .runInEditMode();
}

std::vector<std::shared_ptr<Material>> BodyRenderer::sharedMaterials() const {
  std::vector<std::shared_ptr<Material>> list;
  for (const auto& asset : Materials) list.push_back(asset.shared());
  return list;
}

void BodyRenderer::setSharedMaterial(std::size_t index, std::shared_ptr<Material> material) {
  if (index >= Materials.size()) Materials.resize(index + 1);
  Materials[index] = Asset<Material>(std::move(material), "");
  // Without this reset, material() would go on returning the copy made from the replaced material.
  if (index < own_.size()) own_[index].reset();
}

std::shared_ptr<Material> BodyRenderer::material(std::size_t index) {
  if (index >= Materials.size()) {
    log::error(gameObject().path() + ": BodyRenderer has no material " + std::to_string(index) + " (it has " +
               std::to_string(Materials.size()) + ")");
    return nullptr;
  }
  // Sized to the whole list, so the index is in range below: with three materials and index 1,
  // own_ gets three slots and only slot 1 is filled.
  if (own_.size() < Materials.size()) own_.resize(Materials.size());
  if (!own_[index]) own_[index] = ownCopyOf(Materials[index].shared());
  return own_[index];
}

std::vector<std::shared_ptr<Material>> BodyRenderer::materials() {
  std::vector<std::shared_ptr<Material>> list;
  for (std::size_t i = 0; i < Materials.size(); ++i) list.push_back(material(i));
  return list;
}

void BodyRenderer::collectDraws(std::vector<MeshDraw>& out) const {
  std::vector<BodyPart*> parts;
  gameObject().getComponentsInChildren<BodyPart>(false, parts);
  for (const BodyPart* part : parts) {
    const GameObject& object = part->gameObject();
    // A nested body draws its own parts.
    if (!part->enabled() || object.getComponentInParent<BodyRenderer>() != this) continue;
    const auto* holder = object.getComponent<MeshHolder>();
    if (!holder) continue;
    // A negative MaterialIndex wraps to a huge value here, so the test below checks the signed
    // original first.
    auto index = static_cast<std::size_t>(part->MaterialIndex);
    Color color = Material{}.color;
    if (part->MaterialIndex >= 0 && index < Materials.size()) {
      color = drawColor(index < own_.size() ? own_[index] : nullptr, Materials[index].shared());
    } else if (!part->reportedBadIndex_) {
      log::warning(object.path() + ": BodyPart.MaterialIndex " + std::to_string(part->MaterialIndex) +
                   " is outside the body's " + std::to_string(Materials.size()) + " materials; drawn white");
      // The flag sits on the part and stays set, even if its index changes later.
      part->reportedBadIndex_ = true;
    }
    out.push_back({holder, object.transform().localToWorld(), color});
  }
}

}  // namespace sw
