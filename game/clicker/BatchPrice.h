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

}  // namespace longhaul::clicker
