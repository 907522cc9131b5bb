#pragma once
#include <SDL_mixer.h>

#include <string>

#include "platform/audio/audio_clock.h"

namespace sw {

struct AudioSettings {
  bool headless = false;  // no sound card wanted: use SDL's dummy driver
  // Nobody listens (a headless run): sounds are only timed on the audio clock, so no output opens and
  // no audio thread runs. WAV clips are measured as the output would convert them, so lengths and
  // the clock are those of a run with an output; a clip only the mixer decodes (OGG) still opens one.
  bool silent = false;
  std::string driver;  // an SDL audio driver name; empty lets SDL choose
  int frequency = 44100;
  int mixChannels = 32;  // grown on demand when every channel is busy
};

// The SDL_mixer output; one at a time, as SDL_mixer is global. It opens on first use (a clip
// loaded, a sound played, the driver asked for), so a window shows its first frame before the
// sound system has answered: on a machine without a sound card that takes about 0.1 s. If the
// requested driver cannot open, the dummy driver is tried by the same path, so such a machine
// still runs the game silently. Sources and clips must not outlive it.
class AudioDevice {
public:
  // Throws std::logic_error if another device exists.
  explicit AudioDevice(const AudioSettings& settings = {});
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  // Opens the output if it is not open yet; throws std::runtime_error when not even the dummy
  // driver opens.
  void open() const;

  const std::string& driverName() const {
    open();
    return driver_;
  }
  // Size of one second of mixed audio in the opened format; clip lengths derive from it.
  double bytesPerSecond() const {
    open();
    return bytesPerSecond_;
  }
  bool silent() const { return settings_.silent; }
  // What a silent device measures its clips against: the format the output is asked for.
  int frequency() const { return settings_.frequency; }

  // 0..1; values outside are clamped.
  void setMasterVolume(float volume);
  float masterVolume() const { return masterVolume_; }
  void setMuted(bool muted);
  bool muted() const { return muted_; }

  // Pausing holds every playing sound where it is; resuming carries on from there. The audio
  // clock stands still with them, as the engine skips the frame work that advances it.
  void setPaused(bool paused);
  bool paused() const { return paused_; }

  // Called by the engine once per frame: advances the audio clock and halts finished sounds.
  void update(double deltaSeconds);
  const AudioClock& clock() const { return clock_; }

  // For AudioSource: plays a chunk once on a free channel; returns false when none is left.
  bool play(Mix_Chunk* chunk, double seconds, AudioSourceId source, float volume);
  void stop(AudioSourceId source);
  AudioSourceId newSourceId() { return ++lastSourceId_; }

private:
  bool tryOpen(const std::string& driver, int frequency) const;
  void applyVolume() const;
  // Whether the mixer has channels to act on.
  bool mixing() const { return open_ && !settings_.silent; }

  AudioSettings settings_;
  // Filled when the output opens, which may happen inside a const question.
  mutable bool open_ = false;
  mutable std::string driver_;
  mutable double bytesPerSecond_ = 0.0;
  mutable int mixChannels_ = 0;
  float masterVolume_ = 1.0f;
  bool muted_ = false;
  bool paused_ = false;
  AudioClock clock_;
  AudioSourceId lastSourceId_ = 0;
};

}  // namespace sw
