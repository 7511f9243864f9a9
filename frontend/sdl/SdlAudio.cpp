/*
 * Feeds the synthesizer to an SDL device as 48 kHz mono float samples, which SDL pulls through a
 * callback on its own audio thread. Calls that change the synthesizer run on the caller's thread,
 * so they hold the device lock, which keeps the callback out meanwhile.
 */
#include "frontend/sdl/SdlAudio.h"

#include <string_view>

namespace longhaul::frontend::sdl {

SdlAudio::SdlAudio(std::string& error) : synth_(48000) {
  if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return;
  }
  SDL_AudioSpec want{};
  want.freq = 48000;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 1024;
  want.callback = &SdlAudio::Callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // With no format changes allowed, SDL converts for the hardware itself, so the callback can
  // count on mono floats.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    error = SDL_GetError();
    return;
  }
  // Devices open paused; the callback starts running here.
  SDL_PauseAudioDevice(device_, 0);
}

bool SdlAudio::recording() const {
  const char* driver = open() ? SDL_GetCurrentAudioDriver() : nullptr;
  return driver && std::string_view(driver) == "disk";
}

SdlAudio::~SdlAudio() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
}

void SdlAudio::Callback(void* self, Uint8* stream, int bytes) {
  auto* audio = static_cast<SdlAudio*>(self);
  audio->synth_.Render(reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float)));
}

void SdlAudio::Play(Cue cue) {
  if (!open()) return;
  SDL_LockAudioDevice(device_);
  synth_.Play(cue);
  SDL_UnlockAudioDevice(device_);
}

void SdlAudio::SetHum(bool on, float speed) {
  if (!open()) return;
  SDL_LockAudioDevice(device_);
  synth_.SetHum(on, speed);
  SDL_UnlockAudioDevice(device_);
}

void SdlAudio::SetMuted(bool muted) {
  if (!open()) return;
  SDL_LockAudioDevice(device_);
  synth_.SetMuted(muted);
  SDL_UnlockAudioDevice(device_);
}

}  // namespace longhaul::frontend::sdl
