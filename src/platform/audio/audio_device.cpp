#include "platform/audio/audio_device.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <stdexcept>

#include "platform/core/log.h"

namespace sw {

namespace {

constexpr char kDummyDriver[] = "dummy";
constexpr int kMaxMixChannels = 256;
bool deviceExists = false;

// ALSA prints its own errors straight to standard error (nine lines when there is no sound card);
// the game reports a failed device once, itself. The library is loaded only to be told so.
void silentAlsa(const char*, int, const char*, int, const char*, ...) {}

void quietenAlsa() {
#ifdef __EMSCRIPTEN__
  return;  // the browser's audio has no ALSA under it
#endif
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  static void* const alsa = dlopen("libasound.so.2", RTLD_LAZY);
  if (!alsa) return;
  if (auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"))) set(silentAlsa);
}

}  // namespace

AudioDevice::AudioDevice(const AudioSettings& settings) : settings_(settings) {
  if (deviceExists) throw std::logic_error("audio: a device is already open; SDL_mixer allows one");
  deviceExists = true;
}

AudioDevice::~AudioDevice() {
  deviceExists = false;
  if (!open_) return;
  Mix_HaltChannel(-1);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioDevice::open() const {
  if (open_) return;
  const bool dummy = settings_.headless || settings_.silent;
  const std::string requested = dummy ? kDummyDriver : settings_.driver;
  if (!dummy) quietenAlsa();
  if (!tryOpen(requested, settings_.frequency)) {
    const std::string why = SDL_GetError();
    if (requested == kDummyDriver || !tryOpen(kDummyDriver, settings_.frequency))
      throw std::runtime_error("audio: cannot open the dummy driver either: " + std::string(SDL_GetError()));
    log::warning("audio: driver '" + (requested.empty() ? std::string("default") : requested) + "' failed (" + why +
                 "); playing silently on the dummy driver");
  }
  open_ = true;
  // The mixer marks a paused channel with SDL's tick count, and a count of 0 reads as not paused:
  // where the sound is SDL's first part (headless), a pause in its first millisecond would not hold.
  while (SDL_GetTicks64() == 0) SDL_Delay(1);
  mixChannels_ = Mix_AllocateChannels(std::max(1, settings_.mixChannels));
  if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0)
    log::warning(std::string("audio: no OGG decoder, only WAV clips will load: ") + Mix_GetError());
  applyVolume();
}

bool AudioDevice::tryOpen(const std::string& driver, int frequency) const {
  // The hint outranks an SDL_AUDIODRIVER already in the environment only with override priority.
  if (!driver.empty()) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver.c_str(), SDL_HINT_OVERRIDE);
  const bool initialised = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  if (!driver.empty()) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  if (!initialised) return false;
  if (Mix_OpenAudio(frequency, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  int openedFrequency = 0;
  Uint16 format = 0;
  int channels = 0;
  Mix_QuerySpec(&openedFrequency, &format, &channels);
  bytesPerSecond_ = static_cast<double>(openedFrequency) * channels * (SDL_AUDIO_BITSIZE(format) / 8);
  const char* name = SDL_GetCurrentAudioDriver();
  driver_ = name ? name : "unknown";
  return true;
}

void AudioDevice::setMasterVolume(float volume) {
  masterVolume_ = std::clamp(volume, 0.0f, 1.0f);
  applyVolume();
}

void AudioDevice::setMuted(bool muted) {
  muted_ = muted;
  applyVolume();
}

void AudioDevice::setPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  if (!mixing()) return;  // nothing plays
  if (paused)
    Mix_Pause(-1);
  else
    Mix_Resume(-1);
}

void AudioDevice::applyVolume() const {
  if (!mixing()) return;  // applied when it opens
  Mix_MasterVolume(muted_ ? 0 : static_cast<int>(masterVolume_ * MIX_MAX_VOLUME + 0.5f));
}

void AudioDevice::update(double deltaSeconds) {
  // The clock runs whether or not the output is open; only a started sound opens it.
  for (int channel : clock_.advance(deltaSeconds))
    if (mixing()) Mix_HaltChannel(channel);
}

bool AudioDevice::play(Mix_Chunk* chunk, double seconds, AudioSourceId source, float volume) {
  if (settings_.silent) {
    const int channel = clock_.firstFreeChannel(kMaxMixChannels);
    if (channel < 0) {
      log::warning("audio: no free channel, sound dropped");
      return false;
    }
    clock_.start(channel, source, seconds);
    return true;
  }
  open();
  int channel = Mix_PlayChannel(-1, chunk, 0);
  if (channel < 0 && mixChannels_ < kMaxMixChannels) {
    mixChannels_ = Mix_AllocateChannels(std::min(mixChannels_ * 2, kMaxMixChannels));
    channel = Mix_PlayChannel(-1, chunk, 0);
  }
  if (channel < 0) {
    log::warning(std::string("audio: no free channel, sound dropped: ") + Mix_GetError());
    return false;
  }
  Mix_Volume(channel, static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f));
  clock_.start(channel, source, seconds);
  return true;
}

void AudioDevice::stop(AudioSourceId source) {
  for (int channel : clock_.stop(source))
    if (mixing()) Mix_HaltChannel(channel);
}

}  // namespace sw
