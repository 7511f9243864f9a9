#include "game/voyage/LabHandler.h"

#include <cstdint>
#include <string>

#include "engine/Button.h"
#include "engine/Text.h"
#include "game/core/LabelText.h"
#include "game/core/Notation.h"
#include "game/core/StorageService.h"

namespace longhaul::voyage {

namespace {

using core::Notation;
using model::ModelStuff;
using services::StorageService;

// One upgrade as the record holds it: its price, its level and the strength it raises.
struct Upgrade {
  double (ModelStuff::*cost)() const;
  void (ModelStuff::*setCost)(double);
  std::int32_t (ModelStuff::*level)() const;
  void (ModelStuff::*setLevel)(std::int32_t);
  double (ModelStuff::*strength)() const;
  void (ModelStuff::*setStrength)(double);
};

// The purchase itself refuses a price the points no longer cover: the buttons' state is a frame
// old when a click arrives, and two clicks can land in one frame. Paying exactly the points
// owned is allowed, although the button only offers a price below them.
bool Buy(const Upgrade& u) {
  auto s = StorageService::Stuff();
  ModelStuff& r = *s;
  if (!((r.*u.cost)() <= r.ResearchPoints())) return false;
  r.SetResearchPoints(r.ResearchPoints() - (r.*u.cost)());
  (r.*u.setLevel)((r.*u.level)() + 1);
  (r.*u.setCost)((r.*u.cost)() * LabHandler::kCostGrowth);
  (r.*u.setStrength)((r.*u.strength)() * LabHandler::kStrengthGrowth);
  return true;
}

void ShowLevel(engine::Text& label, std::int32_t level) { core::ShowWhole(label, level, "Lvl. "); }

}  // namespace

void LabHandler::Update() {
  UpdateUI();
  ButtonRestraints();
}

void LabHandler::UpgradeEngine() {
  Buy({&ModelStuff::EngineCost, &ModelStuff::SetEngineCost, &ModelStuff::EngineLevel, &ModelStuff::SetEngineLevel,
       &ModelStuff::EngineBonus, &ModelStuff::SetEngineBonus});
}

void LabHandler::UpgradeGather() {
  Buy({&ModelStuff::GatherCost, &ModelStuff::SetGatherCost, &ModelStuff::GatherLevel, &ModelStuff::SetGatherLevel,
       &ModelStuff::GatherBonus, &ModelStuff::SetGatherBonus});
}

void LabHandler::UpgradeFuel() {
  // A bigger batch for more fuel: the fuel per unit of source stays the same.
  if (!Buy({&ModelStuff::FuelCost, &ModelStuff::SetFuelCost, &ModelStuff::FuelLevel, &ModelStuff::SetFuelLevel,
            &ModelStuff::FuelBonus, &ModelStuff::SetFuelBonus}))
    return;
  auto s = StorageService::Stuff();
  s->SetSourceUsed(s->SourceUsed() * kStrengthGrowth);
}

void LabHandler::UpgradeResearchLab() {
  Buy({&ModelStuff::ScienceCost, &ModelStuff::SetScienceCost, &ModelStuff::ScienceLevel,
       &ModelStuff::SetScienceLevel, &ModelStuff::ResearchBonus, &ModelStuff::SetResearchBonus});
}

// The new engine has a price, a level and a button, and buying it changes nothing.
void LabHandler::UpgradeNewEngine() {}

void LabHandler::UpdateUI() {
  const auto& s = StorageService::Stuff();
  core::ShowNotation(LONGHAUL_WIRED(engineCost), s->EngineCost(), "F0");
  core::ShowNotation(LONGHAUL_WIRED(gatherCost), s->GatherCost(), "F0");
  core::ShowNotation(LONGHAUL_WIRED(fuelCost), s->FuelCost(), "F0");
  core::ShowNotation(LONGHAUL_WIRED(scienceCost), s->ScienceCost(), "F0");
  core::ShowNotation(LONGHAUL_WIRED(newEngineCost), s->NewEngineCost(), "F0");
  ShowLevel(LONGHAUL_WIRED(engineLevel), s->EngineLevel());
  ShowLevel(LONGHAUL_WIRED(fuelLevel), s->FuelLevel());
  ShowLevel(LONGHAUL_WIRED(gatherLevel), s->GatherLevel());
  ShowLevel(LONGHAUL_WIRED(scienceLevel), s->ScienceLevel());
  ShowLevel(LONGHAUL_WIRED(engineMLevel), s->NewEngineLevel());
  core::ShowNotation(LONGHAUL_WIRED(engineFuelBurnText), s->EngineBonus() / 100, "F1", "fuel/s = ");
  core::ShowNotation(LONGHAUL_WIRED(fuelSourceNeedText), s->SourceUsed(), "F0");
}

// Stricter than the purchase: a price equal to the points owned leaves its button off.
void LabHandler::ButtonRestraints() {
  const auto& s = StorageService::Stuff();
  const double rp = s->ResearchPoints();
  LONGHAUL_WIRED(upgradeEngineButton).interactable = s->EngineCost() < rp;
  LONGHAUL_WIRED(upgradeGatherButton).interactable = s->GatherCost() < rp;
  LONGHAUL_WIRED(upgradeFuelButton).interactable = s->FuelCost() < rp;
  LONGHAUL_WIRED(upgradeScienceButton).interactable = s->ScienceCost() < rp;
  LONGHAUL_WIRED(upgradeNewEngineButton).interactable = s->NewEngineCost() < rp;
}

}  // namespace longhaul::voyage
