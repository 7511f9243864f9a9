#include "engine/Random.h"

#include <cmath>

namespace longhaul::engine {

Random::Random() : generator_(std::random_device{}()) {}

std::uint64_t Random::Below(std::uint64_t bound) {
  // Draws below 2^64 mod bound are the surplus that would favour the low numbers: drawn again.
  const std::uint64_t surplus = (std::uint64_t{0} - bound) % bound;
  for (;;) {
    const std::uint64_t draw = generator_();
    if (draw >= surplus) return draw % bound;
  }
}

int Random::Range(int min, int max) {
  if (max <= min) return min;
  const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
  return static_cast<int>(min + static_cast<std::int64_t>(Below(span)));
}

float Random::Range(float min, float max) {
  if (!(max > min)) return min;
  // Both ends must be reachable, which uniform_real_distribution's half-open range does not
  // promise: draw 2^24 + 1 evenly spaced steps instead.
  constexpr std::uint32_t kSteps = 1u << 24;
  const double t = static_cast<double>(Below(kSteps + 1)) / kSteps;
  return static_cast<float>(static_cast<double>(min) + (static_cast<double>(max) - min) * t);
}

}  // namespace longhaul::engine
