#include "game_clips.h"

#include <cmath>

namespace sw::soundgen {

namespace {

// Equal-tempered pitch from a MIDI note number (69 = A4 = 440 Hz).
double note(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

Samples stoneCrack() {
  Samples s = silence(0.35);
  addNoise(s, {0.0, 0.35, 1.0f, 14.0}, 9000.0, 1500.0, 11);    // the split
  addNoise(s, {0.03, 0.06, 0.7f, 40.0}, 12000.0, 6000.0, 12);  // crackles after it
  addNoise(s, {0.09, 0.05, 0.5f, 50.0}, 12000.0, 5000.0, 13);
  addTone(s, {0.0, 0.3, 0.4f, 18.0}, 180.0, 70.0, Wave::Sine);  // body of the stone
  return s;
}

Samples brickLaid() {
  Samples s = silence(0.18);
  addTone(s, {0.0, 0.18, 1.0f, 28.0}, 150.0, 85.0, Wave::Sine, 0.3f);
  addNoise(s, {0.0, 0.03, 0.5f, 90.0}, 2500.0, 800.0, 21);  // contact click
  return s;
}

Samples fall() {
  Samples s = silence(0.9);
  addNoise(s, {0.0, 0.7, 0.6f, 0.0}, 3000.0, 400.0, 31);             // air rushing past
  addTone(s, {0.0, 0.7, 0.35f, 0.0}, 900.0, 180.0, Wave::Triangle);  // falling pitch
  addTone(s, {0.7, 0.2, 1.0f, 22.0}, 90.0, 45.0, Wave::Sine, 0.2f);  // thud
  addNoise(s, {0.7, 0.08, 0.6f, 45.0}, 1200.0, 300.0, 32);
  return s;
}

Samples win() {
  // C major arpeggio rising to the octave, the last note held.
  Samples s = silence(0.8);
  const int notes[] = {72, 76, 79, 84};
  for (int i = 0; i < 4; ++i) {
    const double start = 0.12 * i;
    const double length = i == 3 ? 0.8 - start : 0.2;
    addTone(s, {start, length, 0.5f, i == 3 ? 4.0 : 9.0}, note(notes[i]), note(notes[i]), Wave::Triangle, 0.25f);
  }
  return s;
}

Samples lose() {
  // C minor triad falling, slow and dull, sagging on the last note.
  Samples s = silence(0.9);
  const int notes[] = {67, 63, 60};
  for (int i = 0; i < 3; ++i) {
    const double start = 0.22 * i;
    const double length = i == 2 ? 0.9 - start : 0.26;
    const double end = i == 2 ? note(notes[i]) * 0.94 : note(notes[i]);
    addTone(s, {start, length, 0.5f, 3.0}, note(notes[i]), end, Wave::Sine, 0.15f);
  }
  return s;
}

Samples coin() {
  Samples s = silence(0.4);
  addTone(s, {0.0, 0.07, 0.5f, 6.0}, note(83), note(83), Wave::Sine, 0.4f);   // B5
  addTone(s, {0.07, 0.33, 0.5f, 9.0}, note(88), note(88), Wave::Sine, 0.4f);  // E6
  return s;
}

}  // namespace

std::vector<Clip> makeGameClips() {
  std::vector<Clip> clips{{"StoneCrack.wav", stoneCrack()},
                          {"BrickLaid.wav", brickLaid()},
                          {"Fall.wav", fall()},
                          {"Win.wav", win()},
                          {"Lose.wav", lose()},
                          {"Coin.wav", coin()}};
  for (Clip& clip : clips) normalise(clip.samples, 0.9f);
  return clips;
}

}  // namespace sw::soundgen
