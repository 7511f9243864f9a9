/*
 * Checks that FakeClock turns a step in seconds into whole nanoseconds, and that the time stays
 * put at either end of its signed 64-bit range.
 */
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
  // The clock stands half a second short of the end, so 1.0 already overshoots; 1e10 s is 1e19 ns,
  // more than the 9.2e18 a signed 64-bit count can hold.
  for (double step : {1.0, 1e10, 1e300}) {
    clock.AdvanceSeconds(step);
    EXPECT_EQ(clock.UtcNow(), latest) << step;
  }
  clock.AdvanceSeconds(-1e300);
  EXPECT_EQ(clock.UtcNow(), earliest);
  clock.AdvanceSeconds(1e9);  // 31 years on from 1677
  EXPECT_EQ(clock.UtcNow(), earliest + std::chrono::seconds(1'000'000'000));
  const UtcTime before = clock.UtcNow();
  // NaN has no nearest nanosecond, and converting it to an integer is undefined, so such a step
  // must leave the time alone.
  clock.AdvanceSeconds(std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(clock.UtcNow(), before);
}

TEST(FakeClock, AStepIsTheNearestNanosecondWithHalvesAwayFromZero) {
  // Around 1e18 neighbouring doubles lie 128 apart, so a clock that did the sum in floating point
  // would miss these counts.
  const UtcTime start{std::chrono::nanoseconds(1'000'000'000'000'000'000)};
  struct Case {
    double seconds;
    std::int64_t nanoseconds;
  };
  // 1/1024 s is exactly 976562.5 ns; 1/60 s is a frame.
  const Case cases[] = {{1.0 / 60, 16'666'667},  {-1.0 / 60, -16'666'667}, {1.0 / 1024, 976'563},
                        {-1.0 / 1024, -976'563}, {3.0 / 1024, 2'929'688},  {0.1, 100'000'000},
                        {4e-10, 0},              {6e-10, 1},               {5e-324, 0},
                        {86400.25, 86'400'250'000'000}, {0.0, 0}};
  for (const Case& c : cases) {
    FakeClock clock(start);
    clock.AdvanceSeconds(c.seconds);
    EXPECT_EQ((clock.UtcNow() - start).count(), c.nanoseconds) << c.seconds;
  }
}

}  // namespace
}  // namespace longhaul::engine
