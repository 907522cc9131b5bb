#pragma once
#include "platform/data/asset_registry.h"

namespace sw {

// "AudioSourceComponent".
void registerAudioTypes();
// Loads SoundClip assets (WAV or OGG, e.g. "sounds/StoneCrack.wav") on the engine's AudioDevice
// service; loading one without a device is a DataError.
void addAudioLoaders(AssetRegistry& assets);

}  // namespace sw
