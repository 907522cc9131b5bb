/*
 * Keeps one end time per channel on a clock that only advance moves, so a sound counts as playing
 * until advance or stop erases its entry, or start overwrites it.
 */
#include "platform/audio/audio_clock.h"

#include <algorithm>

namespace sw {

void AudioClock::start(int channel, AudioSourceId source, double seconds) {
  channels_[channel] = {source, now_ + seconds};
}

std::vector<int> AudioClock::advance(double seconds) {
  now_ += std::max(0.0, seconds);
  std::vector<int> finished;
  std::erase_if(channels_, [&](const auto& entry) {
    // An end equal to now counts as finished: 0.5 s started at 1.0 ends once the clock reaches
    // 1.5.
    if (entry.second.endTime > now_) return false;
    finished.push_back(entry.first);
    return true;
  });
  return finished;
}

std::vector<int> AudioClock::stop(AudioSourceId source) {
  std::vector<int> stopped;
  std::erase_if(channels_, [&](const auto& entry) {
    if (entry.second.source != source) return false;
    stopped.push_back(entry.first);
    return true;
  });
  return stopped;
}

bool AudioClock::isPlaying(AudioSourceId source) const {
  return std::any_of(channels_.begin(), channels_.end(),
                     [source](const auto& entry) { return entry.second.source == source; });
}

int AudioClock::firstFreeChannel(int limit) const {
  int channel = 0;
  // Keys ascend, so the first mismatch is the lowest gap: with 0, 1 and 3 busy, 2 is free.
  for (const auto& entry : channels_) {  // in channel order
    if (entry.first != channel) break;
    ++channel;
  }
  return channel < limit ? channel : -1;
}

}  // namespace sw
