/*
 * Registers the render component types under fixed names and gives the asset registry a loader
 * that turns a material file's text into a shared Material.
 */
#include "platform/render/render_types.h"

#include "platform/core/reflect.h"
#include "platform/render/body_renderer.h"
#include "platform/render/camera_component.h"
#include "platform/render/environment_component.h"
#include "platform/render/light_component.h"
#include "platform/render/mesh_holder.h"
#include "platform/render/mesh_renderer.h"

namespace sw {

void registerRenderTypes() {
  TypeRegistry& types = TypeRegistry::instance();
  types.add<MeshHolder>("MeshHolder");
  types.add<MeshRenderer>("MeshRenderer");
  types.add<BodyRenderer>("BodyRenderer");
  types.add<BodyPart>("BodyPart");
  types.add<CameraComponent>("CameraComponent");
  types.add<LightComponent>("LightComponent");
  types.add<EnvironmentComponent>("EnvironmentComponent");
}

void addRenderLoaders(AssetRegistry& assets) {
  // The loader reads through the registry passed to it instead of capturing assets, so the stored
  // lambda holds no reference that could dangle.
  assets.addLoader<Material>([](AssetRegistry& registry, const std::string& path) {
    return std::make_shared<Material>(parseMaterial(registry.readText(path), path));
  });
}

}  // namespace sw
