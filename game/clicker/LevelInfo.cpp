/*
 * Publishes the clicker's tables and turns stored levels into valid rows.
 */
#include "game/clicker/LevelInfo.h"

#include <algorithm>
#include <stdexcept>

namespace longhaul::clicker {

namespace {

// The size must be at least 1, because size - 1 would wrap at 0. With five rows, -2 gives row 0
// and 9 gives row 4.
std::size_t Clamped(std::int32_t index, std::size_t size) {
  if (index <= 0) return 0;
  return std::min(static_cast<std::size_t>(index), size - 1);
}

}  // namespace

void LevelInfo::Awake() { Publish(this); }

std::size_t LevelInfo::LevelRow(std::int32_t level) const {
  if (upgrades.empty()) throw std::logic_error("LevelInfo.upgrades holds no level");
  return Clamped(level, upgrades.size());
}

double LevelInfo::HandStealMult(std::int32_t handStealLevel) const {
  if (handStealMults.empty()) throw std::logic_error("LevelInfo.handStealMults holds no multiplier");
  return handStealMults[Clamped(handStealLevel, handStealMults.size())];
}

}  // namespace longhaul::clicker
