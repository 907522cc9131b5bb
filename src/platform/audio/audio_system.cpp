/*
 * Passes each frame's unscaled time to the current engine's AudioDevice, doing nothing without an
 * engine or device.
 */
#include "platform/audio/audio_system.h"

#include "platform/audio/audio_device.h"
#include "platform/core/engine.h"

namespace sw {

void AudioSystem::onFrameUpdate(float /*dt*/) {
  Engine* engine = Engine::current();
  AudioDevice* device = engine ? engine->service<AudioDevice>() : nullptr;
  if (device) device->update(engine->clock().unscaledDeltaTime);
}

}  // namespace sw
