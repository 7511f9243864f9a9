#include "game/clicker/BatchPrice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace longhaul::clicker {
namespace {

TEST(BatchPrice, IsTheGeometricSumOverTheDoubleStep) {
  EXPECT_EQ(kLevelRatioStep, 0.08000000000000007);
  EXPECT_EQ(BatchPrice(100, 0, 1), 100);
  EXPECT_EQ(BatchPrice(100, 0, 2), 207.99999999999994);
  EXPECT_EQ(BatchPrice(100, 0, 3), 324.63999999999993);
  EXPECT_EQ(BatchPrice(100, 0, 0), 0);
  EXPECT_DOUBLE_EQ(BatchPrice(100, 5, 1), 100 * std::pow(1.08, 5));
}

TEST(MaxAffordable, IsTheLargestCountTheMoneyCovers) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  struct Case {
    double money;
    int level;
    double base;
    int count;
  };
  const Case cases[] = {
      {300, 0, 100, 2},
      {208, 0, 100, 2},  // the closed form floors to 1 here
      {207.99999999999994, 0, 100, 2},
      {207.9999999999999, 0, 100, 1},
      {324.63999999999993, 0, 100, 3},
      {100, 0, 100, 1},
      {99, 0, 100, 0},
      {0, 0, 100, 0},
      {-500, 0, 100, 0},
      {std::nan(""), 0, 100, 0},
      {kInf, 0, 100, 0},  // no number of levels is "infinitely many"
      {1e6, 2000, 100, 0},  // the price is beyond any double
      {116.65, 2, 100, 1},
      {300, 0, 50, 5},
      {300, 0, 0, 0},
      {1e300, 0, 100, 8882},
  };
  for (const Case& c : cases) {
    const int n = MaxAffordable(c.money, c.level, c.base);
    EXPECT_EQ(n, c.count) << c.money << " at level " << c.level << " base " << c.base;
    if (n > 0) {
      EXPECT_LE(BatchPrice(c.base, c.level, n), c.money) << c.money;
    }
    if (std::isfinite(c.money) && c.base > 0) {
      EXPECT_FALSE(BatchPrice(c.base, c.level, n + 1) <= c.money) << c.money;
    }
  }
}

// Asked in turn, as a frame asks, the kept answers are the ones worked out afresh: at the edges of
// a band, after a purchase moves the level, for a new base price and for balances that buy
// nothing.
TEST(KeptAnswers, AreTheAnswersWorkedOutAfresh) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  struct Ask {
    double money;
    int level;
    double base;
  };
  const Ask asks[] = {
      {150, 0, 100},  {207.9999999999999, 0, 100}, {207.99999999999994, 0, 100}, {208, 0, 100},
      {324.63999999999992, 0, 100}, {324.63999999999993, 0, 100}, {324.63999999999993, 1, 100},
      {324.63999999999993, 1, 50}, {99, 0, 100},   {-1, 0, 100},  {std::nan(""), 0, 100},
      {99, 0, 100},   {kInf, 0, 100}, {1e300, 0, 100}, {1e300, 0, 100}, {1e6, 2000, 100},
      {1e6, 0, 0},    {1e6, 0, 100},
  };
  KeptAffordableCount count;
  KeptBatchPrice price;
  for (const Ask& a : asks) {
    EXPECT_EQ(count(a.money, a.level, a.base), MaxAffordable(a.money, a.level, a.base))
        << a.money << " at level " << a.level << " base " << a.base;
    const std::int64_t levels = a.money > 0 && std::isfinite(a.money) ? static_cast<std::int64_t>(a.money) % 7 : 3;
    EXPECT_EQ(price(a.base, a.level, levels), BatchPrice(a.base, a.level, levels)) << a.money;
  }
}

}  // namespace
}  // namespace longhaul::clicker
