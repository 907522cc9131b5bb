/*
 * Plays a generated tone through an AudioSourceComponent in a real Engine and Scene, on a headless
 * AudioDevice. Time passes only through engine.frame, which is how the sounds reach their end. The
 * fixture provides the device to the engine; the last test leaves that step out and expects
 * silence.
 */
#include "platform/audio/audio_source_component.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <vector>

#include "platform/audio/audio_types.h"
#include "platform/audio/wav_file.h"
#include "platform/core/engine.h"

namespace sw {
namespace {

std::vector<std::uint8_t> halfSecondTone() {
  // 11025 samples at 22050 per second make 0.5 s.
  std::vector<float> samples(11025);
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = 0.5f * static_cast<float>(std::sin(2.0 * std::numbers::pi * 440.0 * static_cast<double>(i) / 22050.0));
  return encodeWavMono16(samples, 22050);
}

class AudioSourceComponentTest : public ::testing::Test {
protected:
  AudioSourceComponentTest() {
    registerAudioTypes();
    engine.provide(&device);
    engine.setScene(std::make_unique<Scene>("T"));
    source = engine.scene()->createObject("Stone")->addComponent<AudioSourceComponent>();
  }

  void runFor(double seconds) {
    // Rounding keeps the frame count whole: 0.4 s gives 24 frames, even if the product falls just
    // below 24.
    for (int i = 0; i < static_cast<int>(std::lround(seconds * 60)); ++i) engine.frame(1.0 / 60);
  }

  // The order of these members matters: the tone is built from the device and the bytes, and
  // destruction runs backwards, so the engine goes before the clip and the device.
  AudioDevice device{AudioSettings{.headless = true}};
  const std::vector<std::uint8_t> toneBytes = halfSecondTone();
  SoundClip tone = SoundClip::fromMemory(device, toneBytes, "tone");
  Engine engine;
  AudioSourceComponent* source = nullptr;
};

TEST_F(AudioSourceComponentTest, PlaysForTheClipLengthAsFramesPass) {
  EXPECT_FALSE(source->isPlaying());
  ASSERT_TRUE(source->playOneShot(tone));
  EXPECT_TRUE(source->isPlaying());
  runFor(0.4);
  EXPECT_TRUE(source->isPlaying());
  // Now 0.6 s have passed in total, beyond the tone's 0.5 s.
  runFor(0.2);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceComponentTest, DestroyingTheObjectStopsItsSounds) {
  source->playOneShot(tone);
  engine.scene()->destroy(&source->gameObject());
  engine.frame(1.0 / 60);
  EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(AudioSourceComponentTest, LoadsSoundClipAssetsByPath) {
  // The process id keeps test runs going on at the same time out of each other's directory.
  const auto root = std::filesystem::temp_directory_path() / ("sw_audio_assets_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "sounds");
  // The stream is a temporary, so the file is flushed and closed before the registry reads it.
  std::ofstream(root / "sounds" / "Tone.wav", std::ios::binary)
      .write(reinterpret_cast<const char*>(toneBytes.data()), static_cast<std::streamsize>(toneBytes.size()));
  AssetRegistry assets(root.string());
  addAudioLoaders(assets);
  const auto clip = assets.get<SoundClip>("sounds/Tone.wav");
  std::filesystem::remove_all(root);
  EXPECT_NEAR(clip->lengthSeconds(), 0.5, 1e-3);
}

TEST(AudioSourceWithoutDevice, PlaysNothing) {
  registerAudioTypes();
  Engine engine;
  engine.setScene(std::make_unique<Scene>("T"));
  auto* source = engine.scene()->createObject("Stone")->addComponent<AudioSourceComponent>();
  AudioDevice device{AudioSettings{.headless = true}};  // exists, but not provided to the engine
  const std::vector<std::uint8_t> bytes = halfSecondTone();
  const SoundClip clip = SoundClip::fromMemory(device, bytes, "tone");
  EXPECT_FALSE(source->playOneShot(clip));
  EXPECT_FALSE(source->isPlaying());
}

}  // namespace
}  // namespace sw
