#include "engine/Clock.h"

#include <cmath>

namespace longhaul::engine {

UtcTime SystemClock::UtcNow() const {
  return std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now());
}

void FakeClock::AdvanceSeconds(double seconds) {
  if (!std::isfinite(seconds)) return;
  now_ += std::chrono::nanoseconds(static_cast<long long>(std::llround(seconds * 1e9)));
}

}  // namespace longhaul::engine
