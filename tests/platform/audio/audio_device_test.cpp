#include "platform/audio/audio_device.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/audio/sound_clip.h"
#include "platform/audio/wav_file.h"
#include "platform/core/log.h"
#include "platform/core/whole_file.h"
#include "source_assets.h"

namespace sw {
namespace {

// A tone at a rate unlike the device's, so the length must come from the converted chunk.
std::vector<std::uint8_t> toneWav(double seconds, int sampleRate) {
  std::vector<float> samples(static_cast<std::size_t>(seconds * sampleRate));
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] =
        0.5f * static_cast<float>(std::sin(2.0 * std::numbers::pi * 440.0 * static_cast<double>(i) / sampleRate));
  return encodeWavMono16(samples, sampleRate);
}

class AudioDeviceTest : public ::testing::Test {
protected:
  AudioDevice device{AudioSettings{.headless = true}};
  const std::vector<std::uint8_t> halfSecondBytes = toneWav(0.5, 22050);
  SoundClip halfSecond = SoundClip::fromMemory(device, halfSecondBytes, "half-second tone");
};

TEST_F(AudioDeviceTest, HeadlessUsesTheDummyDriverAndClipLengthIsInSeconds) {
  EXPECT_EQ(device.driverName(), "dummy");
  EXPECT_NEAR(halfSecond.lengthSeconds(), 0.5, 1e-3);
}

TEST_F(AudioDeviceTest, PausingHoldsPlayingSoundsAndResumingCarriesOn) {
  AudioSource source(device);
  ASSERT_TRUE(source.playOneShot(halfSecond));
  device.update(0.2);
  device.setPaused(true);
  EXPECT_EQ(Mix_Paused(-1), 1);
  EXPECT_TRUE(source.isPlaying());
  device.setPaused(false);
  EXPECT_EQ(Mix_Paused(-1), 0);
  device.update(0.25);
  EXPECT_TRUE(source.isPlaying());
  device.update(0.06);
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioDeviceTest, PlaysUntilTheClipLengthElapsesOnTheAudioClock) {
  AudioSource source(device);
  EXPECT_FALSE(source.isPlaying());
  ASSERT_TRUE(source.playOneShot(halfSecond));
  EXPECT_TRUE(source.isPlaying());
  EXPECT_EQ(Mix_Playing(-1), 1);
  device.update(0.45);
  EXPECT_TRUE(source.isPlaying());
  device.update(0.06);
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(Mix_Playing(-1), 0);  // the mixer channel was halted too, not left running
}

TEST_F(AudioDeviceTest, OneShotsOverlapOnOneSource) {
  AudioSource source(device);
  AudioSource other(device);
  source.playOneShot(halfSecond);
  device.update(0.3);
  source.playOneShot(halfSecond);  // must not cut the first one off
  EXPECT_EQ(Mix_Playing(-1), 2);
  EXPECT_FALSE(other.isPlaying());
  device.update(0.3);  // first ended, second still has 0.2 s to go
  EXPECT_TRUE(source.isPlaying());
  EXPECT_EQ(Mix_Playing(-1), 1);
  device.update(0.25);
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioDeviceTest, BusyChannelsMakeRoomForMore) {
  AudioSource source(device);
  for (int i = 0; i < 40; ++i) ASSERT_TRUE(source.playOneShot(halfSecond)) << "play " << i;
  EXPECT_EQ(Mix_Playing(-1), 40);
}

TEST_F(AudioDeviceTest, DestroyingASourceStopsItsSounds) {
  {
    AudioSource source(device);
    source.playOneShot(halfSecond);
  }
  EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(AudioDeviceTest, MasterVolumeIsClampedAndMuteRestoresIt) {
  device.setMasterVolume(0.5f);
  EXPECT_EQ(Mix_MasterVolume(-1), MIX_MAX_VOLUME / 2);
  device.setMuted(true);
  EXPECT_EQ(Mix_MasterVolume(-1), 0);
  device.setMasterVolume(2.0f);  // still muted, the new level is kept for later
  device.setMuted(false);
  EXPECT_EQ(Mix_MasterVolume(-1), MIX_MAX_VOLUME);
  EXPECT_FLOAT_EQ(device.masterVolume(), 1.0f);
}

TEST_F(AudioDeviceTest, BadClipsAreNamedInTheError) {
  const std::vector<std::uint8_t> garbage{'n', 'o', 't', ' ', 'a', 'u', 'd', 'i', 'o'};
  EXPECT_THROW(SoundClip::fromMemory(device, garbage, "garbage"), std::runtime_error);
  try {
    SoundClip::load(device, "/nonexistent/Boom.wav");
    ADD_FAILURE() << "missing file loaded";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("'/nonexistent/Boom.wav'"), std::string::npos) << e.what();
  }
}

// A damaged header claims more sound than the file holds; the decoder must never be asked to
// make room for it.
TEST_F(AudioDeviceTest, AWavWhoseChunksRunPastTheFileIsRefused) {
  struct Case {
    const char* name;
    std::size_t sizeAt;  // where the damaged little-endian size sits
    bool riff;           // false: the file starts at its "WAVE" tag, which the decoder takes too
  };
  for (const Case c :
       {Case{"data chunk", 40, true}, Case{"format chunk", 16, true}, Case{"data chunk without RIFF header", 32, false},
        Case{"format chunk without RIFF header", 8, false}}) {
    std::vector<std::uint8_t> bytes = halfSecondBytes;
    if (!c.riff) bytes.erase(bytes.begin(), bytes.begin() + 8);
    for (int i = 0; i < 4; ++i) bytes[c.sizeAt + i] = 0xf0;
    try {
      SoundClip::fromMemory(device, bytes, "damaged.wav");
      ADD_FAILURE() << "accepted a WAV with a damaged " << c.name;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find("'damaged.wav' cannot be decoded: a chunk runs past the end"),
                std::string::npos)
          << e.what();
    }
  }
}

TEST_F(AudioDeviceTest, GeneratedGameClipsLoad) {
  for (const char* name : {"StoneCrack", "BrickLaid", "Fall", "Win", "Lose", "Coin"}) {
    const SoundClip clip = SoundClip::load(device, std::string(SW_ASSET_DIR) + "/sounds/" + name + ".wav");
    EXPECT_GT(clip.lengthSeconds(), 0.05) << name;
    EXPECT_LT(clip.lengthSeconds(), 1.2) << name;  // 44.1 kHz 16-bit mono under 100 KB
  }
}

TEST(AudioDevice, UnusableDriverFallsBackToDummy) {
  log::Capture capture;
  AudioDevice device(AudioSettings{.driver = "no_such_driver"});
  EXPECT_EQ(device.driverName(), "dummy");
  EXPECT_TRUE(capture.contains("driver 'no_such_driver' failed")) << capture.text();
}

// The window's first frame does not wait for the sound system: the output opens when a clip
// loads or a sound plays, and settings made before that hold once it is open.
TEST(AudioDevice, OpensOnFirstUseKeepingWhatWasSetBefore) {
  AudioDevice device(AudioSettings{.headless = true});
  device.setMasterVolume(0.5f);
  device.setMuted(true);
  device.setPaused(true);
  device.update(0.1);
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  const std::vector<std::uint8_t> bytes = toneWav(0.25, 22050);
  SoundClip clip = SoundClip::fromMemory(device, bytes, "tone");
  EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  EXPECT_EQ(device.driverName(), "dummy");
  EXPECT_EQ(Mix_MasterVolume(-1), 0);  // still muted
  device.setMuted(false);
  EXPECT_EQ(Mix_MasterVolume(-1), MIX_MAX_VOLUME / 2);
}

// A headless run measures its clips without an output: each must last as long as the mixer makes it
// on one, or sources would end on other frames than in a run with sound.
TEST(SilentAudioDevice, ClipsLastAsLongAsOnAnOutput) {
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> clips{{"tone at 22.05 kHz", toneWav(0.5, 22050)},
                                                                       {"tone at 48 kHz", toneWav(0.3, 48000)},
                                                                       {"tone at 44.1 kHz", toneWav(0.7, 44100)}};
  for (const char* name : {"StoneCrack", "BrickLaid", "Fall", "Win", "Lose", "Coin"}) {
    std::string bytes;
    ASSERT_TRUE(readFileWhole(std::string(SW_ASSET_DIR) + "/sounds/" + name + ".wav", bytes)) << name;
    clips.emplace_back(name, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
  }
  std::vector<double> silentLengths;
  {
    AudioDevice silent(AudioSettings{.silent = true});
    for (const auto& [name, bytes] : clips) {
      const SoundClip clip = SoundClip::fromMemory(silent, bytes, name);
      EXPECT_EQ(clip.chunk(), nullptr) << name;
      silentLengths.push_back(clip.lengthSeconds());
    }
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  }
  AudioDevice output(AudioSettings{.headless = true});
  for (std::size_t i = 0; i < clips.size(); ++i)
    EXPECT_EQ(SoundClip::fromMemory(output, clips[i].second, clips[i].first).lengthSeconds(), silentLengths[i])
        << clips[i].first;
}

TEST(SilentAudioDevice, TimesSoundsOnTheClockWithoutAnOutput) {
  AudioDevice device(AudioSettings{.silent = true});
  const std::vector<std::uint8_t> bytes = toneWav(0.5, 22050);
  const SoundClip clip = SoundClip::fromMemory(device, bytes, "tone");
  AudioSource source(device);
  AudioSource other(device);
  ASSERT_TRUE(source.playOneShot(clip));
  device.update(0.3);
  for (int i = 0; i < 40; ++i) ASSERT_TRUE(other.playOneShot(clip)) << "play " << i;  // more than the first channels
  device.setPaused(true);
  device.setMasterVolume(0.5f);
  device.setPaused(false);
  device.update(0.25);  // the first sound has ended, the others have 0.2 s to go
  EXPECT_FALSE(source.isPlaying());
  EXPECT_TRUE(other.isPlaying());
  ASSERT_TRUE(source.playOneShot(clip));  // on the channel the first one freed
  other.stop();
  EXPECT_FALSE(other.isPlaying());
  EXPECT_TRUE(source.isPlaying());
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

TEST(AudioDevice, OnlyOneDeviceAtATime) {
  AudioDevice first(AudioSettings{.headless = true});
  EXPECT_THROW(AudioDevice(AudioSettings{.headless = true}), std::logic_error);
  first.open();
  EXPECT_THROW(AudioDevice(AudioSettings{.headless = true}), std::logic_error);
}

}  // namespace
}  // namespace sw
