/*
 * Keeps a particle effect's play state as a flag and two counters. Play counts even when already
 * playing, and Clear leaves the flag as it is.
 */
#pragma once

#include "engine/Component.h"

namespace longhaul::engine {

class ParticleSystem final : public Component {
  LONGHAUL_COMPONENT(ParticleSystem)
 public:
  float startSpeed = 1;

  void Play() {
    ++plays_;
    playing_ = true;
  }
  void Stop() { playing_ = false; }
  void Clear() { ++clears_; }

  int plays() const { return plays_; }
  int clears() const { return clears_; }
  bool isPlaying() const { return playing_; }

 private:
  int plays_ = 0, clears_ = 0;
  bool playing_ = false;
};

}  // namespace longhaul::engine
