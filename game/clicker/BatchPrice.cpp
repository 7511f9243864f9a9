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

constexpr std::int64_t kMost = std::numeric_limits<std::int32_t>::max();

namespace {

// The count, and the band of balances that buy exactly that count: from the price of count
// levels (none for a count of 0) up to below the price of one more (none past the most).
struct Affordable {
  std::int64_t count;
  double from;
  double below;
};

// For a positive base price and a finite balance.
Affordable Search(double money, std::int32_t level, double baseCost) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  // The level's factor once, not once more for every count tried.
  const double levelFactor = std::pow(kLevelRatio, static_cast<double>(level));
  const double x = money * kLevelRatioStep / (levelFactor * baseCost) + 1;
  const double guess = std::floor(std::log(x) / std::log(kLevelRatio));
  std::int64_t n = std::isfinite(guess) && guess > 0 ? static_cast<std::int64_t>(std::min(guess, static_cast<double>(kMost))) : 0;

  // Each count tried leaves its price behind, so the band costs nothing more.
  double price = -kInf;
  const auto fits = [&](std::int64_t k) {
    price = k == 0 ? -kInf : BatchPriceAt(baseCost, levelFactor, k);
    return k == 0 || price <= money;
  };
  // fits(low) holds and fits(high) does not; the guess is almost always right or one off, so the
  // bracket is found in a step or two and halving it costs nothing.
  std::int64_t low = 0, high = 0;
  double lowPrice = -kInf, highPrice = kInf;
  if (fits(n)) {
    low = n;
    lowPrice = price;
    for (std::int64_t step = 1;; step *= 2) {
      high = std::min(low + step, kMost);
      if (!fits(high)) {
        highPrice = price;
        break;
      }
      low = high;
      lowPrice = price;
      if (low == kMost) return {kMost, lowPrice, kInf};
    }
  } else {
    high = n;
    highPrice = price;
    for (std::int64_t step = 1;; step *= 2) {
      low = std::max<std::int64_t>(high - step, 0);
      if (fits(low)) {
        lowPrice = price;
        break;
      }
      high = low;
      highPrice = price;
    }
  }
  while (high - low > 1) {
    const std::int64_t mid = low + (high - low) / 2;
    if (fits(mid)) {
      low = mid;
      lowPrice = price;
    } else {
      high = mid;
      highPrice = price;
    }
  }
  return {low, lowPrice, highPrice};
}

}  // namespace

namespace {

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
  // Neither a price curve that does not climb nor a balance that is no number buys a count.
  if (!(baseCost > 0) || !std::isfinite(money)) return 0;
  thread_local AffordableMemo memo;
  const std::uint64_t m = Bits(money), b = Bits(baseCost);
  for (const AffordableMemo::Entry& e : memo.entries)
    if (e.used && e.money == m && e.baseCost == b && e.level == level) return e.answer;
  const auto answer = static_cast<std::int32_t>(Search(money, level, baseCost).count);
  memo.entries[memo.next] = {m, b, level, answer, true};
  memo.next = (memo.next + 1) % memo.entries.size();
  return answer;
}

double KeptBatchPrice::operator()(double baseCost, std::int32_t level, std::int64_t levels) {
  if (!known_ || !(baseCost == baseCost_) || level != level_ || levels != levels_) {
    price_ = BatchPrice(baseCost, level, levels);
    baseCost_ = baseCost;
    level_ = level;
    levels_ = levels;
    known_ = true;
  }
  return price_;
}

std::int32_t KeptAffordableCount::operator()(double money, std::int32_t level, double baseCost) {
  if (!(baseCost > 0) || !std::isfinite(money)) return 0;
  // Prices climb with the count, so a balance that buys count_ levels and not one more buys
  // exactly count_, whatever the search would have tried on the way.
  if (known_ && baseCost == baseCost_ && level == level_ && money >= from_ && money < below_) return count_;
  const Affordable found = Search(money, level, baseCost);
  count_ = static_cast<std::int32_t>(found.count);
  from_ = found.from;
  below_ = found.below;
  baseCost_ = baseCost;
  level_ = level;
  known_ = true;
  return count_;
}

}  // namespace longhaul::clicker
