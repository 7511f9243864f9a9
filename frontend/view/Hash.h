#pragma once

#include <cstdint>

namespace longhaul::frontend {

// A repeatable random number in 0..1 for the n-th thing of a pattern (a house, a star, a tuft of
// grass), so the art draws the same picture every time without keeping a list.
inline float Hash(int n, int salt) {
  std::uint32_t h = static_cast<std::uint32_t>(n) * 2654435761u ^ static_cast<std::uint32_t>(salt) * 40503u;
  h ^= h >> 15;
  h *= 2246822519u;
  h ^= h >> 13;
  return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

}  // namespace longhaul::frontend
