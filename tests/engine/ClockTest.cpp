#include "engine/Clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>

namespace longhaul::engine {
namespace {

TEST(FakeClock, AdvancingStopsAtTheEndsOfWhatTheTimeCanCountInsteadOfWrapping) {
  const UtcTime latest{std::chrono::nanoseconds(std::numeric_limits<std::int64_t>::max())};
  const UtcTime earliest{std::chrono::nanoseconds(std::numeric_limits<std::int64_t>::min())};
  FakeClock clock(latest - std::chrono::seconds(1));
  clock.AdvanceSeconds(0.5);
  EXPECT_EQ(clock.UtcNow(), latest - std::chrono::milliseconds(500));
  for (double step : {1.0, 1e10, 1e300}) {
    clock.AdvanceSeconds(step);
    EXPECT_EQ(clock.UtcNow(), latest) << step;
  }
  clock.AdvanceSeconds(-1e300);
  EXPECT_EQ(clock.UtcNow(), earliest);
  clock.AdvanceSeconds(1e9);  // 31 years on from 1677
  EXPECT_EQ(clock.UtcNow(), earliest + std::chrono::seconds(1'000'000'000));
  const UtcTime before = clock.UtcNow();
  clock.AdvanceSeconds(std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(clock.UtcNow(), before);
}

// A run's frames step by the same time again and again, and now and then by another: each step
// is the rounded nanoseconds of that step, whatever came before.
TEST(FakeClock, RepeatedAndChangingStepsEachAddTheirRoundedNanoseconds) {
  const UtcTime start{std::chrono::nanoseconds(1'800'000'000'123'456'789)};
  FakeClock clock(start);
  std::int64_t expected = start.time_since_epoch().count();
  const double steps[] = {static_cast<double>(0.0166667f), static_cast<double>(0.0166667f), 0.1, 0.1, 2.5e-10,
                          -0.0166667, 0.0, -0.0, 1e9, -1e9, 0.0166667};
  for (const double step : steps) {
    clock.AdvanceSeconds(step);
    expected += static_cast<std::int64_t>(std::roundl(static_cast<long double>(step) * 1e9L));
    EXPECT_EQ(clock.UtcNow().time_since_epoch().count(), expected) << step;
  }
}

}  // namespace
}  // namespace longhaul::engine
