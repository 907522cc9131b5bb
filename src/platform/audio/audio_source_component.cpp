/*
 * Plays one-shots through an AudioSource made on the first play and dropped on disable or destroy,
 * when its destructor stops its sounds; a later play makes a new one with a new id.
 */
#include "platform/audio/audio_source_component.h"

#include <algorithm>

#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/reflect.h"

namespace sw {

void AudioSourceComponent::reflect(Reflect<AudioSourceComponent>& r) {
  r.field("Volume", &AudioSourceComponent::Volume);
}

namespace {

AudioDevice* device() {
  Engine* engine = Engine::current();
  return engine ? engine->service<AudioDevice>() : nullptr;
}

}  // namespace

// Without the system the audio clock would stand still and isPlaying() would stay true after a
// sound's end.
void AudioSourceComponent::onCreate() { scene().system<AudioSystem>(); }

bool AudioSourceComponent::playOneShot(const SoundClip& clip) {
  AudioDevice* output = device();
  if (!output) return false;
  if (!source_) source_.emplace(*output);
  return source_->playOneShot(clip, std::clamp(Volume, 0.0f, 1.0f));
}

bool AudioSourceComponent::isPlaying() const { return source_ && source_->isPlaying(); }

void AudioSourceComponent::onDisable() { source_.reset(); }

void AudioSourceComponent::onDestroy() { source_.reset(); }

}  // namespace sw
