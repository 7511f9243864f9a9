#include "engine/Clock.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace longhaul::engine {

UtcTime SystemClock::UtcNow() const {
  return std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now());
}

void FakeClock::AdvanceSeconds(double seconds) {
  if (!std::isfinite(seconds)) return;
  // The step in whole nanoseconds, halves away from zero, computed exactly in integers (the
  // double is m * 2^e, so the step is m * 10^9 * 2^e), and the sum held at the ends of what the
  // time type can count, so a long run near either end stops there rather than wrapping round.
  // Integers, not a wider floating type: the browser build has no hardware for one, and this
  // runs every frame.
  using Wide = __int128;
  constexpr Wide kMin = std::numeric_limits<std::int64_t>::min();
  constexpr Wide kMax = std::numeric_limits<std::int64_t>::max();
  int exponent = 0;
  const double fraction = std::frexp(std::fabs(seconds), &exponent);
  const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  const int shift = exponent - 53;
  const Wide product = static_cast<Wide>(mantissa) * 1'000'000'000;  // below 2^83
  Wide step = 0;
  if (shift >= 0) {
    // Past 2^45 the step is beyond any clock's span whatever the shift.
    step = shift > 40 ? kMax - kMin : product << shift;
  } else if (shift > -90) {
    step = (product + (static_cast<Wide>(1) << (-shift - 1))) >> -shift;
  }
  if (step > kMax - kMin) step = kMax - kMin;
  const Wide target = static_cast<Wide>(now_.time_since_epoch().count()) + (seconds < 0 ? -step : step);
  now_ = UtcTime(std::chrono::nanoseconds(static_cast<std::int64_t>(std::clamp(target, kMin, kMax))));
}

}  // namespace longhaul::engine
