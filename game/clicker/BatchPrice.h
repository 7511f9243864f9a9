#pragma once

#include <cstdint>

// The price curve of the tap levels: each level costs 1.08 times the one before, so a batch is
// the sum of a geometric series.
namespace longhaul::clicker {

inline constexpr double kLevelRatio = 1.08;
// The series' denominator as the ratio minus one evaluates in double (0.08000000000000007), so a
// batch of one level costs exactly the base price.
inline constexpr double kLevelRatioStep = kLevelRatio - 1.0;

// The price of `levels` levels bought from `level` on.
double BatchPrice(double baseCost, std::int32_t level, std::int64_t levels);

// How many levels from `level` on the money pays for at this base price: the largest n with
// BatchPrice(n) <= money, never below 0, and 0 for a balance that is no finite number. The closed form alone can land one short at an exact
// boundary (208 buys two levels that cost 207.99999999999994) or be no number at all, so it
// is only the starting guess of a search in whole levels.
std::int32_t MaxAffordable(double money, std::int32_t level, double baseCost);

// BatchPrice for a caller that asks every frame for a price that seldom moves: the last answer
// is kept with what it was asked for.
class KeptBatchPrice {
 public:
  double operator()(double baseCost, std::int32_t level, std::int64_t levels);

 private:
  bool known_ = false;
  double baseCost_ = 0;
  std::int32_t level_ = 0;
  std::int64_t levels_ = 0;
  double price_ = 0;
};

// MaxAffordable for a caller that asks every frame while the balance moves a little: the count
// is kept with the band of balances that give it, from the price of that many levels up to
// below the price of one more, so a balance inside the band costs two compares. The prices are
// worked out as MaxAffordable's own search does, so the count is always the one it gives.
class KeptAffordableCount {
 public:
  std::int32_t operator()(double money, std::int32_t level, double baseCost);

 private:
  bool known_ = false;
  double baseCost_ = 0;
  std::int32_t level_ = 0;
  std::int32_t count_ = 0;
  double from_ = 0;   // the least balance that buys count_
  double below_ = 0;  // the balance that buys one more
};

}  // namespace longhaul::clicker
