#pragma once
#include "platform/audio/audio_device.h"
#include "platform/audio/sound_clip.h"

namespace sw {

// Something in the world that makes sounds; its one-shots overlap rather than cut each other.
class AudioSource {
public:
  explicit AudioSource(AudioDevice& device) : device_(device), id_(device.newSourceId()) {}
  ~AudioSource() { stop(); }
  AudioSource(const AudioSource&) = delete;
  AudioSource& operator=(const AudioSource&) = delete;

  // Plays the clip once on a free channel; false when the mixer had none left.
  bool playOneShot(const SoundClip& clip, float volumeScale = 1.0f) {
    return device_.play(clip.chunk(), clip.lengthSeconds(), id_, volumeScale);
  }
  // True while any of this source's sounds still plays on the device's audio clock.
  bool isPlaying() const { return device_.clock().isPlaying(id_); }
  void stop() { device_.stop(id_); }

private:
  AudioDevice& device_;
  AudioSourceId id_;
};

}  // namespace sw
