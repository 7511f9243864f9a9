#pragma once

#include <string>

#include <SDL.h>

#include "frontend/shell/Synth.h"

namespace longhaul::frontend::sdl {

// The audio device the synthesizer plays through. Without a device (a machine with no sound, or
// SDL_AUDIODRIVER=dummy) the game runs silently: `open()` is false and every call does nothing.
class SdlAudio {
 public:
  // `error` says why there is no sound, for one log line.
  explicit SdlAudio(std::string& error);
  ~SdlAudio();
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  bool open() const { return device_ != 0; }
  // Whether the sound goes to a file as it plays (SDL's disk driver), for a run whose frames
  // should keep step with what is heard.
  bool recording() const;
  void Play(Cue cue);
  void SetHum(bool on, float speed);
  void SetMuted(bool muted);

 private:
  static void Callback(void* self, Uint8* stream, int bytes);
  SDL_AudioDeviceID device_ = 0;
  Synth synth_;
};

}  // namespace longhaul::frontend::sdl
