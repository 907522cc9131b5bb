#pragma once
#include <optional>

#include "platform/audio/audio_source.h"
#include "platform/core/component.h"

namespace sw {

// A scene object's sound source on the engine-wide AudioDevice service. Without a device nothing
// plays and isPlaying() is false. Disabling or destroying it stops its sounds. Is-playing follows
// the device's audio clock, which the scene's AudioSystem advances every frame.
class AudioSourceComponent : public Component {
public:
  float Volume = 1.0f;  // 0..1, scales every one-shot

  static void reflect(Reflect<AudioSourceComponent>& r);

  // Overlaps the sounds already playing; false when there is no device or no free channel.
  bool playOneShot(const SoundClip& clip);
  bool isPlaying() const;

protected:
  void onCreate() override;
  void onDisable() override;
  void onDestroy() override;

private:
  std::optional<AudioSource> source_;  // made on first play, on the device of that moment
};

}  // namespace sw
