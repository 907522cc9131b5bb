#pragma once
#include <cstdint>
#include <map>
#include <vector>

namespace sw {

using AudioSourceId = std::uint64_t;

// Which mixer channel plays whose sound until when, on a clock the engine advances per frame.
// Is-playing follows this clock rather than the mixer's audio thread, which runs in real time
// even on the dummy driver: runs stay deterministic and tests need not wait for sound to end.
// The device halts the channels this clock reports as finished, so both views agree.
class AudioClock {
public:
  double now() const { return now_; }

  // A channel handed out again by the mixer has ended whatever it played before.
  void start(int channel, AudioSourceId source, double seconds);
  // Moves time on and returns the channels whose sound has run out.
  std::vector<int> advance(double seconds);
  // Forgets the source's sounds and returns their channels.
  std::vector<int> stop(AudioSourceId source);

  bool isPlaying(AudioSourceId source) const;
  // The lowest channel below the limit that plays nothing, as the mixer hands them out; -1 if none.
  int firstFreeChannel(int limit) const;

private:
  struct Playback {
    AudioSourceId source;
    double endTime;
  };
  double now_ = 0.0;
  std::map<int, Playback> channels_;
};

}  // namespace sw
