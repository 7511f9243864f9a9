#include "engine/Clock.h"

#include <gtest/gtest.h>

#include <chrono>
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

}  // namespace
}  // namespace longhaul::engine
