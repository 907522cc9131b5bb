// Writes the game's sound effects as 16-bit mono 44.1 kHz WAV files.
// Usage: soundgen [OUTPUT_DIR]   (default: the project's assets/sounds)
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "game_clips.h"
#include "platform/audio/wav_file.h"
#include "source_assets.h"

int main(int argc, char** argv) {
  if (argc > 2) {
    std::fprintf(stderr, "usage: %s [OUTPUT_DIR]\n", argv[0]);
    return 2;
  }
  // The default path is joined from adjacent literals, so SW_ASSET_DIR must be a string literal.
  const std::filesystem::path directory = argc == 2 ? argv[1] : SW_ASSET_DIR "/sounds";
  try {
    // Makes missing parent folders too, and an existing folder is no error.
    std::filesystem::create_directories(directory);
    for (const sw::soundgen::Clip& clip : sw::soundgen::makeGameClips()) {
      const std::string path = (directory / clip.fileName).string();
      sw::writeWavFile(path, clip.samples, sw::soundgen::kSampleRate);
      // The length is samples over rate, so 17640 samples print as 0.400 s. The size is read back
      // from the written file, and %ju needs the cast to uintmax_t.
      std::printf("%s  %.3f s  %ju bytes\n", path.c_str(),
                  static_cast<double>(clip.samples.size()) / sw::soundgen::kSampleRate,
                  static_cast<std::uintmax_t>(std::filesystem::file_size(path)));
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "soundgen: %s\n", e.what());
    return 1;
  }
  return 0;
}
