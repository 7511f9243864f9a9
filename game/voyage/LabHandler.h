#pragma once

#include "engine/Component.h"

namespace longhaul::engine {
class Button;
class Text;
}  // namespace longhaul::engine

namespace longhaul::voyage {

// The research lab: four upgrades that each raise a strength of the ship by 8 % for research
// points at a price that grows by 10 %, and a new engine that can be bought and does nothing.
class LabHandler final : public engine::Component {
  LONGHAUL_COMPONENT(LabHandler)
 public:
  static constexpr double kCostGrowth = 1.1;
  static constexpr double kStrengthGrowth = 1.08;

  void Update() override;

  void UpgradeEngine();
  void UpgradeGather();
  void UpgradeFuel();
  void UpgradeResearchLab();
  void UpgradeNewEngine();

  engine::Button* upgradeEngineButton = nullptr;
  engine::Button* upgradeGatherButton = nullptr;
  engine::Button* upgradeFuelButton = nullptr;
  engine::Button* upgradeScienceButton = nullptr;
  engine::Button* upgradeNewEngineButton = nullptr;
  engine::Text* engineLevel = nullptr;
  engine::Text* gatherLevel = nullptr;
  engine::Text* fuelLevel = nullptr;
  engine::Text* scienceLevel = nullptr;
  engine::Text* engineMLevel = nullptr;
  engine::Text* engineCost = nullptr;
  engine::Text* gatherCost = nullptr;
  engine::Text* fuelCost = nullptr;
  engine::Text* scienceCost = nullptr;
  engine::Text* newEngineCost = nullptr;
  engine::Text* engineFuelBurnText = nullptr;
  engine::Text* fuelSourceNeedText = nullptr;

 private:
  void UpdateUI();
  void ButtonRestraints();
};

}  // namespace longhaul::voyage
