/*
 * Pins down what callers may expect of the random generator: a seed fixes the sequence of draws,
 * integer ranges leave out their upper end, float ranges can return both ends, and Seed restarts
 * the sequence. Each generator has a fixed seed, so even the statistical checks repeat exactly.
 */
#include "engine/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <set>
#include <vector>

namespace longhaul::engine {
namespace {

TEST(Random, ASeedDrawsTheSameNumbersOnEveryPlatform) {
  // Pinned, because a standard library's distributions may draw differently from another's,
  // which would make one seed two different games (the browser build uses another library).
  Random random(2024);
  std::vector<int> small, wide;
  // The draws share one generator, so adding, removing or reordering one changes the values
  // expected after it.
  for (int i = 0; i < 6; ++i) small.push_back(random.Range(0, 100));
  // This range is 4,000,000,000 wide, more than an int holds, so its width cannot be computed in
  // int.
  for (int i = 0; i < 3; ++i) wide.push_back(random.Range(-2000000000, 2000000000));
  EXPECT_EQ(small, (std::vector<int>{74, 69, 81, 14, 12, 77}));
  EXPECT_EQ(wide, (std::vector<int>{-476164584, 1079871605, 520351882}));
  std::vector<float> reals;
  for (int i = 0; i < 4; ++i) reals.push_back(random.Range(-1000.0f, 2500.0f));
  EXPECT_EQ(reals, (std::vector<float>{1236.84106f, 2169.08252f, -789.077698f, -834.905701f}));
}

TEST(Random, IntegerRangeExcludesItsUpperEnd) {
  Random random(1);
  std::set<int> seen;
  for (int i = 0; i < 10000; ++i) seen.insert(random.Range(-1, 3));
  EXPECT_EQ(seen, (std::set<int>{-1, 0, 1, 2}));
}

TEST(Random, IntegerRangeEdges) {
  Random random(2);
  EXPECT_EQ(random.Range(5, 6), 5);
  EXPECT_EQ(random.Range(5, 5), 5);  // empty range
  // A reversed range gives back its first argument, just as an empty one does.
  EXPECT_EQ(random.Range(5, 2), 5);
  for (int i = 0; i < 1000; ++i) {
    const int v = random.Range(INT_MIN, INT_MAX);
    EXPECT_NE(v, INT_MAX);
  }
}

TEST(Random, FloatRangeReachesBothEnds) {
  // Three representable values wide, so each end is drawn about a quarter of the time.
  const float lo = 1.0f;
  const float hi = std::nextafter(std::nextafter(lo, 2.0f), 2.0f);
  Random random(3);
  int atLo = 0, atHi = 0;
  for (int i = 0; i < 1000; ++i) {
    const float v = random.Range(lo, hi);
    ASSERT_GE(v, lo);
    ASSERT_LE(v, hi);
    atLo += v == lo;
    atHi += v == hi;
  }
  // About 250 hits are expected at each end, so a limit of 100 leaves wide room for chance.
  EXPECT_GT(atLo, 100);
  EXPECT_GT(atHi, 100);
}

TEST(Random, FloatRangeStaysWithinAWideInterval) {
  Random random(4);
  float smallest = 1e9f, largest = -1e9f;
  for (int i = 0; i < 200000; ++i) {
    const float v = random.Range(-1000.0f, 2500.0f);
    ASSERT_GE(v, -1000.0f);
    ASSERT_LE(v, 2500.0f);
    smallest = std::min(smallest, v);
    largest = std::max(largest, v);
  }
  // Some 570 of the 200,000 draws should fall within 10 of each end of this 3,500-wide interval.
  EXPECT_LT(smallest, -990.0f);
  EXPECT_GT(largest, 2490.0f);
  EXPECT_EQ(random.Range(7.0f, 7.0f), 7.0f);
}

TEST(Random, ASeedMakesARunRepeat) {
  auto run = [](std::uint64_t seed) {
    Random random(seed);
    std::vector<double> out;
    for (int i = 0; i < 50; ++i) {
      out.push_back(random.Range(0, 1000));
      out.push_back(random.Range(0.0f, 1.0f));
    }
    return out;
  };
  EXPECT_EQ(run(42), run(42));
  EXPECT_NE(run(42), run(43));

  Random reseeded(42);
  // This draw moves the sequence on, so the match below shows that Seed discards the earlier
  // state.
  reseeded.Range(0, 10);
  reseeded.Seed(42);
  EXPECT_EQ(reseeded.Range(0, 1000), Random(42).Range(0, 1000));
}

}  // namespace
}  // namespace longhaul::engine
