#pragma once

#include <algorithm>
#include <cstdlib>

// Whether this build runs under the address sanitizer, where every step costs several times as
// much. The long tests then take a quarter of their rounds: the sanitizer looks for memory
// faults on the same paths, for which the breadth of the plain build's rounds adds little.
#if defined(__SANITIZE_ADDRESS__)
#define LONGHAUL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LONGHAUL_ASAN 1
#endif
#endif

namespace longhaul::testing {

#ifdef LONGHAUL_ASAN
inline constexpr bool kUnderSanitizers = true;
#else
inline constexpr bool kUnderSanitizers = false;
#endif

// Rounds of a long test: the environment variable when set (scripts/soak raises them), else the
// plain build's count, a quarter of it under the sanitizers.
inline long Rounds(const char* variable, long plain) {
  if (const char* value = std::getenv(variable)) return std::max(1L, std::atol(value));
  return kUnderSanitizers ? std::max(1L, plain / 4) : plain;
}

}  // namespace longhaul::testing
