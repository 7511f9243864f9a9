#pragma once

#include <cstdint>
#include <vector>

#include "frontend/view/Effects.h"

namespace longhaul::frontend {

// The game's sounds, synthesized: a low engine hum whose pitch follows the speed, a click for
// pedals and buttons, a bright two-note chime, a coin, a soft whoosh for panels. Short and
// soft. It renders mono samples; the window's audio device pulls them.
class Synth {
 public:
  explicit Synth(int sampleRate = 48000);

  void Play(Cue cue);
  // The hum runs while the engine idles; speed is 0 standing .. about 1 at a brisk drive.
  void SetHum(bool on, float speed);
  void SetMuted(bool muted) { muted_ = muted; }
  bool muted() const { return muted_; }
  // Fills `frames` samples from -1 to 1. Silence while muted.
  void Render(float* out, int frames);
  std::size_t voices() const { return voices_.size(); }

 private:
  struct Voice {
    enum class Kind { Tone, Noise } kind = Kind::Tone;
    double freq = 440;
    double phase = 0;
    double age = 0;       // seconds, negative: not started yet
    double length = 0.1;  // seconds
    double decay = 20;    // per second
    float gain = 0.2f;
    bool square = false;
  };
  void Add(Voice v) {
    if (voices_.size() < 32) voices_.push_back(v);
  }

  int rate_;
  bool muted_ = false;
  std::vector<Voice> voices_;
  bool humOn_ = false;
  float humTarget_ = 0, humLevel_ = 0, humSpeed_ = 0, humSpeedNow_ = 0;
  double humPhase_ = 0, humPhase2_ = 0;
  float lowpass_ = 0;
  std::uint32_t noise_ = 0x12345678u;
};

}  // namespace longhaul::frontend
