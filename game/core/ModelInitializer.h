#pragma once

#include <memory>

#include "game/core/Models.h"

namespace longhaul::services {

// Record factories: a new game's records, and the prestige and ship records that follow a
// prestige. Each call returns a new record with no listeners.
class ModelInitializer {
 public:
  ModelInitializer() = delete;

  static std::shared_ptr<model::ModelMoney> InitMoney();
  static std::shared_ptr<model::ModelPrestige> InitPrestige();
  // Stamped with the current UTC time of the running engine's clock.
  static std::shared_ptr<model::ModelOffline> InitOffline();
  static std::shared_ptr<model::ModelUpgrades> InitUpgrades();
  static std::shared_ptr<model::ModelStuff> InitStuff();

  // Read the current records through the store, so they must run before the store is given
  // the records that follow the prestige.
  static std::shared_ptr<model::ModelPrestige> PrestigePrestige();
  static std::shared_ptr<model::ModelStuff> QuantStuff();

  // The research bonus that a leap gives for a lifetime distance in km: sqrt(L / 10^10) * 10 + 1.
  // A distance below 0 or not a number (a damaged record) counts as 0, so the bonus never
  // becomes a NaN that every later research total would inherit.
  static double LeapBonus(double lifeTimeDistance);
};

}  // namespace longhaul::services
