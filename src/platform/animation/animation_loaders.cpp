/*
 * Teaches the asset registry to build clips and controllers: each loader reads the text through
 * the registry and hands it to the matching parser.
 */
#include "platform/animation/animation_loaders.h"

#include "platform/animation/clip_loader.h"
#include "platform/animation/controller_loader.h"

namespace sw {

void addAnimationLoaders(AssetRegistry& assets) {
  assets.addLoader<Clip>([](AssetRegistry& registry, const std::string& path) {
    return std::make_shared<Clip>(parseClip(registry.readText(path), path));
  });
  assets.addLoader<ControllerDefinition>([](AssetRegistry& registry, const std::string& path) {
    // The stated return type converts what the registry returns into the pointer to const that the
    // callback promises.
    auto clips = [&registry](const std::string& clipPath) -> std::shared_ptr<const Clip> {
      return registry.get<Clip>(clipPath);
    };
    return std::make_shared<ControllerDefinition>(parseController(registry.readText(path), path, clips));
  });
}

}  // namespace sw
