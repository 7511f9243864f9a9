#pragma once

#include <cstdint>
#include <string>

namespace longhaul::clicker {

// One row of the level table: the lifetime money total at which a level is reached and its title.
class LevelGoals {
 public:
  std::int32_t level = 0;
  std::string bigName;
  std::string name;
  double goal = 0;
  std::string description;
};

// Rows of the designer's upgrade tables; the game carries them but no rule reads them yet.
struct AssLieUpgrade {
  double cost = 0;
  std::string name;
  std::string description;
};
struct AssStealUpgrade {
  double cost = 0;
  std::string name;
  std::string description;
};
struct HandStealUpgrade {
  double cost = 0;
  std::string name;
  std::string description;
};

}  // namespace longhaul::clicker
