#include "engine/Clock.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace longhaul::engine {

UtcTime SystemClock::UtcNow() const {
  return std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now());
}

void FakeClock::AdvanceSeconds(double seconds) {
  if (!std::isfinite(seconds)) return;
  // Computed wide and held at the ends of what the time type can count, so a long run near
  // either end stops there rather than wrapping round to the other end.
  constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  // Up to a thousand million seconds the step is a whole number of nanoseconds well inside the
  // count, and the sum of two counts is exact in long double too: adding in integers gives the
  // same time, held at the ends the same way.
  if (std::fabs(seconds) <= 1e9) {
    if (seconds != stepSeconds_) {
      stepSeconds_ = seconds;
      stepNanoseconds_ = static_cast<std::int64_t>(std::roundl(static_cast<long double>(seconds) * 1e9L));
    }
    std::int64_t count = 0;
    if (__builtin_add_overflow(now_.time_since_epoch().count(), stepNanoseconds_, &count))
      count = stepNanoseconds_ > 0 ? kMax : kMin;
    now_ = UtcTime(std::chrono::nanoseconds(count));
    return;
  }
  const long double target =
      static_cast<long double>(now_.time_since_epoch().count()) + std::roundl(static_cast<long double>(seconds) * 1e9L);
  std::int64_t count = 0;
  if (target >= static_cast<long double>(kMax)) {
    count = kMax;
  } else if (target <= static_cast<long double>(kMin)) {
    count = kMin;
  } else {
    count = static_cast<std::int64_t>(target);
  }
  now_ = UtcTime(std::chrono::nanoseconds(count));
}

}  // namespace longhaul::engine
