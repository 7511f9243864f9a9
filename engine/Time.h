#pragma once

#include <cstdint>

namespace longhaul::engine {

// Frame timing. deltaTime is single precision, as the game's physics expects.
struct Time {
  float deltaTime = 0;
  std::int64_t frameCount = 0;
  double time = 0;  // engine time in seconds since start, the sum of the frame times
};

}  // namespace longhaul::engine
