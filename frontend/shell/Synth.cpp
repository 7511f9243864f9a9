/*
 * Mixes short decaying voices and a continuous engine hum into mono samples. Play queues a cue's
 * voices and SetHum only stores targets; Render glides the hum toward them, ages and sums the
 * voices, then drops the finished ones. Time passes only as samples are rendered, so no voice ends
 * between calls.
 */
#include "frontend/shell/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace longhaul::frontend {

namespace {
constexpr double kTau = 2 * std::numbers::pi;
}

// A rate of zero or less becomes 48000, since Render divides by it.
Synth::Synth(int sampleRate) : rate_(sampleRate > 0 ? sampleRate : 48000) {}

void Synth::Play(Cue cue) {
  switch (cue) {
    case Cue::Click: Add({Voice::Kind::Noise, 0, 0, 0, 0.025, 160, 0.22f, false}); Add({Voice::Kind::Tone, 1800, 0, 0, 0.03, 120, 0.08f, false}); break;
    case Cue::Release: Add({Voice::Kind::Noise, 0, 0, 0, 0.02, 200, 0.12f, false}); break;
    case Cue::Tap: Add({Voice::Kind::Tone, 660, 0, 0, 0.12, 30, 0.16f, false}); break;
    case Cue::Chime:
      Add({Voice::Kind::Tone, 1318.5, 0, 0, 0.9, 4.5, 0.16f, false});
      // The negative age is a delay: this note starts 0.14 s after the first, once Render has
      // counted it up to zero.
      Add({Voice::Kind::Tone, 1760.0, 0, -0.14, 1.1, 4.0, 0.16f, false});
      break;
    case Cue::Coin:
      Add({Voice::Kind::Tone, 987.8, 0, 0, 0.09, 10, 0.09f, true});
      Add({Voice::Kind::Tone, 1318.5, 0, -0.08, 0.35, 9, 0.09f, true});
      break;
    case Cue::Whoosh: Add({Voice::Kind::Noise, 0, 0, 0, 0.22, 9, 0.06f, false}); break;
    case Cue::Purchase:
      // A till: a rattle of the drawer, then a low and a high bell.
      Add({Voice::Kind::Noise, 0, 0, 0, 0.05, 60, 0.1f, false});
      Add({Voice::Kind::Tone, 784.0, 0, -0.03, 0.18, 12, 0.12f, false});
      Add({Voice::Kind::Tone, 1174.7, 0, -0.11, 0.4, 7, 0.12f, false});
      break;
  }
}

void Synth::SetHum(bool on, float speed) {
  humOn_ = on;
  // NaN would pass through the clamp and then stay in humSpeedNow_ for good.
  if (!std::isfinite(speed)) speed = 0;
  humSpeed_ = std::clamp(speed, 0.0f, 2.0f);
}

void Synth::Render(float* out, int frames) {
  const double dt = 1.0 / rate_;
  humTarget_ = humOn_ ? 1.0f : 0.0f;
  for (int i = 0; i < frames; ++i) {
    double s = 0;
    // The hum: two detuned low saws through a soft filter; pitch glides with the speed.
    humLevel_ += (humTarget_ - humLevel_) * 0.0004f;
    humSpeedNow_ += (humSpeed_ - humSpeedNow_) * 0.0002f;
    if (humLevel_ > 0.0005f) {
      const double f = 46 + 62 * humSpeedNow_;
      humPhase_ = std::fmod(humPhase_ + f * dt, 1.0);
      humPhase2_ = std::fmod(humPhase2_ + f * 1.007 * dt, 1.0);
      const double saw = (humPhase_ * 2 - 1) + (humPhase2_ * 2 - 1) * 0.7;
      lowpass_ += static_cast<float>((saw - lowpass_) * 0.06);
      s += lowpass_ * 0.05 * humLevel_ * (0.7 + 0.4 * humSpeedNow_);
    }
    for (Voice& v : voices_) {
      v.age += dt;
      if (v.age < 0 || v.age > v.length) continue;
      // The second factor ramps up over the first 2.5 ms (0.0025 * 400 = 1), so a voice doesn't
      // start with a jump.
      const double env = std::exp(-v.decay * v.age) * std::min(1.0, v.age * 400);
      double x;
      if (v.kind == Voice::Kind::Noise) {
        // The multiply wraps at 32 bits; the top 24 bits are then scaled to run from -1 to just
        // under 1.
        noise_ = noise_ * 1664525u + 1013904223u;
        x = static_cast<double>(noise_ >> 8) / static_cast<double>(1u << 23) - 1.0;
      } else {
        v.phase = std::fmod(v.phase + v.freq * dt, 1.0);
        x = v.square ? (v.phase < 0.5 ? 0.6 : -0.6) : std::sin(kTau * v.phase);
      }
      s += x * env * v.gain;
    }
    // Muting comes last, so voices keep aging and old cues don't sound on unmuting.
    out[i] = muted_ ? 0.0f : static_cast<float>(std::clamp(s, -1.0, 1.0));
  }
  std::erase_if(voices_, [](const Voice& v) { return v.age > v.length; });
}

}  // namespace longhaul::frontend
