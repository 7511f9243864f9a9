#include "engine/Random.h"

#include <cmath>

namespace longhaul::engine {

Random::Random() : generator_(std::random_device{}()) {}

int Random::Range(int min, int max) {
  if (max <= min) return min;
  std::uniform_int_distribution<std::int64_t> dist(min, static_cast<std::int64_t>(max) - 1);
  return static_cast<int>(dist(generator_));
}

float Random::Range(float min, float max) {
  if (!(max > min)) return min;
  // Both ends must be reachable, which uniform_real_distribution's half-open range does not
  // promise: draw 2^24 + 1 evenly spaced steps instead.
  constexpr std::uint32_t kSteps = 1u << 24;
  std::uniform_int_distribution<std::uint32_t> dist(0, kSteps);
  const double t = static_cast<double>(dist(generator_)) / kSteps;
  return static_cast<float>(static_cast<double>(min) + (static_cast<double>(max) - min) * t);
}

}  // namespace longhaul::engine
