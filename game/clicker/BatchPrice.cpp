#include "game/clicker/BatchPrice.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

namespace longhaul::clicker {

namespace {

// The price with the level's factor pow(kLevelRatio, level) already worked out, in the same order
// of operations, so it is the same double.
double BatchPriceAt(double baseCost, double levelFactor, std::int64_t levels) {
  return baseCost * levelFactor * (std::pow(kLevelRatio, static_cast<double>(levels)) - 1) / kLevelRatioStep;
}

}  // namespace

double BatchPrice(double baseCost, std::int32_t level, std::int64_t levels) {
  return BatchPriceAt(baseCost, std::pow(kLevelRatio, static_cast<double>(level)), levels);
}

namespace {

std::int32_t WorkOutMaxAffordable(double money, std::int32_t level, double baseCost);

// The clicker asks the same few questions every frame while the balance stands still, and each
// answer costs several pow calls, which the browser build works out in software.
struct AffordableMemo {
  struct Entry {
    std::uint64_t money = 0, baseCost = 0;
    std::int32_t level = 0, answer = 0;
    bool used = false;
  };
  std::array<Entry, 4> entries;
  std::size_t next = 0;
};

std::uint64_t Bits(double v) {
  std::uint64_t out = 0;
  std::memcpy(&out, &v, sizeof out);
  return out;
}

}  // namespace

std::int32_t MaxAffordable(double money, std::int32_t level, double baseCost) {
  thread_local AffordableMemo memo;
  const std::uint64_t m = Bits(money), b = Bits(baseCost);
  for (const AffordableMemo::Entry& e : memo.entries)
    if (e.used && e.money == m && e.baseCost == b && e.level == level) return e.answer;
  const std::int32_t answer = WorkOutMaxAffordable(money, level, baseCost);
  memo.entries[memo.next] = {m, b, level, answer, true};
  memo.next = (memo.next + 1) % memo.entries.size();
  return answer;
}

namespace {

std::int32_t WorkOutMaxAffordable(double money, std::int32_t level, double baseCost) {
  constexpr std::int64_t kMost = std::numeric_limits<std::int32_t>::max();
  // Neither a price curve that does not climb nor a balance that is no number buys a count.
  if (!(baseCost > 0) || !std::isfinite(money)) return 0;
  // The level's factor once, not once more for every count tried.
  const double levelFactor = std::pow(kLevelRatio, static_cast<double>(level));
  const double x = money * kLevelRatioStep / (levelFactor * baseCost) + 1;
  const double guess = std::floor(std::log(x) / std::log(kLevelRatio));
  std::int64_t n = std::isfinite(guess) && guess > 0 ? static_cast<std::int64_t>(std::min(guess, static_cast<double>(kMost))) : 0;

  const auto fits = [&](std::int64_t k) { return k == 0 || BatchPriceAt(baseCost, levelFactor, k) <= money; };
  // fits(low) holds and fits(high) does not; the guess is almost always right or one off, so the
  // bracket is found in a step or two and halving it costs nothing.
  std::int64_t low = 0, high = 0;
  if (fits(n)) {
    low = n;
    for (std::int64_t step = 1;; step *= 2) {
      high = std::min(low + step, kMost);
      if (!fits(high)) break;
      low = high;
      if (low == kMost) return static_cast<std::int32_t>(kMost);
    }
  } else {
    high = n;
    for (std::int64_t step = 1;; step *= 2) {
      low = std::max<std::int64_t>(high - step, 0);
      if (fits(low)) break;
      high = low;
    }
  }
  while (high - low > 1) {
    const std::int64_t mid = low + (high - low) / 2;
    (fits(mid) ? low : high) = mid;
  }
  return static_cast<std::int32_t>(low);
}

}  // namespace

}  // namespace longhaul::clicker
