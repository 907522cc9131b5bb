/*
 * Registers the audio component type and a loader that turns an asset path into a shared
 * SoundClip.
 */
#include "platform/audio/audio_types.h"

#include "platform/audio/audio_source_component.h"
#include "platform/core/engine.h"
#include "platform/core/reflect.h"

namespace sw {

void registerAudioTypes() { TypeRegistry::instance().add<AudioSourceComponent>("AudioSourceComponent"); }

void addAudioLoaders(AssetRegistry& assets) {
  assets.addLoader<SoundClip>([](AssetRegistry& registry, const std::string& path) {
    // Looked up at each load rather than captured, so the loader can be added before the device
    // service exists.
    Engine* engine = Engine::current();
    AudioDevice* device = engine ? engine->service<AudioDevice>() : nullptr;
    if (!device) throw DataError("sound clip " + path + ": no audio device is open to load it for");
    return std::make_shared<SoundClip>(SoundClip::load(*device, registry.filePath(path)));
  });
}

}  // namespace sw
