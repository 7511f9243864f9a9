#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Published.h"
#include "game/clicker/LevelTables.h"

namespace longhaul::clicker {

// The clicker's tables: the level goals and the hand multipliers, plus the designer's upgrade
// tables.
class LevelInfo final : public engine::Component, public engine::Published<LevelInfo> {
  LONGHAUL_COMPONENT(LevelInfo)
 public:

  void Awake() override;

  // Levels and hand levels come from save files and the console, so a stored value is clamped to
  // its table before it is used as a row. Both throw std::logic_error for an empty table.
  std::size_t LevelRow(std::int32_t level) const;
  double HandStealMult(std::int32_t handStealLevel) const;

  std::vector<LevelGoals> upgrades;  // row L describes level L; goals rise strictly
  std::vector<double> handStealMults;
  std::vector<std::string> levelNames;
  std::vector<double> levelValues;
  std::vector<double> assLieMults;
  std::vector<double> assStealMults;
  std::vector<AssLieUpgrade> AssLieUpgrades;
  std::vector<AssStealUpgrade> AssStealUpgrades;
  std::vector<HandStealUpgrade> HandStealUpgrades;
};

}  // namespace longhaul::clicker
