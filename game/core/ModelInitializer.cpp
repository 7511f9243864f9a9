/*
 * Fills new state records with their starting values. The Init factories need no earlier record,
 * while PrestigePrestige and QuantStuff read the current ones through StorageService and carry a
 * few results into new ones. FillShipStart holds the ship's common start, so a new game and the
 * voyage after a prestige differ only in what InitStuff and QuantStuff set after it.
 */
#include "game/core/ModelInitializer.h"

#include <cmath>

#include "engine/Engine.h"
#include "game/core/StorageService.h"
#include "game/core/TimestampText.h"

namespace longhaul::services {

using namespace longhaul::model;

// AssistantCount, ButtonLevel, PetrolPrice, ButtonLieLevel, Lies and Fear are not set here, so
// they keep what a new record holds.
std::shared_ptr<ModelMoney> ModelInitializer::InitMoney() {
  auto m = std::make_shared<ModelMoney>();
  m->SetFuel(10);
  m->SetSpeed(0);
  m->SetMaxSpeed(20);
  m->SetAcceleration(2);
  m->SetBrakeAccel(5);
  m->SetDistance(0);
  m->SetDistanceToShop(1000);
  m->SetCurrentGoal(0);
  m->SetUpgradeMoneyDistance(100);
  m->SetUpgradeMaxSpeed(100);
  m->SetUpgradeAccel(105);
  m->SetUpgradeBrake(140);
  m->SetUpgradeFuelV(200);
  m->SetUpgradeFuelE(150);
  m->SetGoalDistance(0);
  m->SetMoneyDistance(0);
  m->SetCashForDistance(12);
  // The burn rate was tuned as a single-precision constant; saves hold its widened value.
  m->SetFuelTake(static_cast<double>(0.001f));
  m->SetFuelVolume(30);
  m->SetMoney(0);
  return m;
}

std::shared_ptr<ModelPrestige> ModelInitializer::InitPrestige() {
  auto p = std::make_shared<ModelPrestige>();
  p->SetPrestigeMult(1);
  return p;
}

std::shared_ptr<ModelOffline> ModelInitializer::InitOffline() {
  auto o = std::make_shared<ModelOffline>();
  o->SetDateTime(core::FormatUniversalSortable(engine::Engine::Current().clock().UtcNow()));
  o->SetFuelDistance(0);
  return o;
}

std::shared_ptr<ModelUpgrades> ModelInitializer::InitUpgrades() {
  auto u = std::make_shared<ModelUpgrades>();
  // Six levels, all zero, in an array allocated on each call, so two new games never start from
  // the same one.
  u->SetUpgradeLevels(std::make_shared<std::vector<double>>(6, 0.0));
  return u;
}

namespace {
// The ship fields shared by a new game and the voyage that follows a prestige.
void FillShipStart(ModelStuff& s) {
  s.SetTimeToGoal(5);
  s.SetFuel(10);
  s.SetFuelBonus(1);
  s.SetEngineBonus(10);
  s.SetGatherBonus(2);
  s.SetResearchPoints(99);
  s.SetResearchBonus(5);
  s.SetEngineCost(100);
  s.SetFuelCost(100);
  s.SetGatherCost(100);
  s.SetScienceCost(100);
  s.SetMissionStatus(10);
  s.SetMissionType(10);
  s.SetSourceUsed(100);
  s.SetAdMult(1);
  s.SetQuestMult(1);
}
}  // namespace

std::shared_ptr<ModelStuff> ModelInitializer::InitStuff() {
  auto s = std::make_shared<ModelStuff>();
  FillShipStart(*s);
  s->SetNewEngineCost(999999999999999.0);
  s->SetPrestigeBonus(1);
  return s;
}

std::shared_ptr<ModelPrestige> ModelInitializer::PrestigePrestige() {
  const auto current = StorageService::Prestige();
  auto p = std::make_shared<ModelPrestige>();
  // A prestige never lowers the multiplier: with nothing stolen yet the rule gives 0, which
  // would make every later tap, and so every later prestige, pay 0.
  const double rule = std::pow(current->MoneyStolen() / 100000.0, 0.25);
  // 1,600,000 stolen gives 16^0.25 = 2, which replaces a multiplier of 1 but not one of 3. A
  // negative amount makes pow return NaN; fmax then returns its other operand, so the old
  // multiplier stays.
  p->SetPrestigeMult(std::fmax(rule, current->PrestigeMult()));
  return p;
}

std::shared_ptr<ModelStuff> ModelInitializer::QuantStuff() {
  const double lifeTime = StorageService::Stuff()->LifeTimeDistance();
  auto s = std::make_shared<ModelStuff>();
  FillShipStart(*s);
  s->SetNewEngineCost(999999999.0);
  // Worked out afresh from the whole lifetime distance, not added to the old bonus; the distance
  // is therefore carried over too, or the next leap would start counting from nothing.
  s->SetPrestigeBonus(LeapBonus(lifeTime));
  s->SetLifeTimeDistance(lifeTime);
  return s;
}

double ModelInitializer::LeapBonus(double lifeTimeDistance) {
  // NaN fails >= and so takes the 0 branch; a test for < 0 would let it through.
  const double counted = lifeTimeDistance >= 0 ? lifeTimeDistance : 0.0;
  // 4 * 10^10 km gives sqrt(4) * 10 + 1 = 21, and 0 km gives 1, the bonus InitStuff sets.
  return std::sqrt(counted / std::pow(10.0, 10.0)) * 10.0 + 1.0;
}

}  // namespace longhaul::services
