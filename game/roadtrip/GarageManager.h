#pragma once

#include "engine/Component.h"
#include "engine/Published.h"

namespace longhaul::engine {
class Button;
class FeedbackPlayer;
class GameObject;
class Text;
class Toggle;
}  // namespace longhaul::engine

namespace longhaul::roadtrip {

// The garage panel: six upgrades bought with money, the gas pump and the advert offer. It opens
// only while the car stands, or nearly so.
class GarageManager final : public engine::Component, public engine::Published<GarageManager> {
  LONGHAUL_COMPONENT(GarageManager)
 public:

  // Fastest speed (m/s) at which the garage still opens.
  static constexpr float kOpenSpeed = 1.0f;
  static constexpr double kNoticeMilliseconds = 2500;

  void Start() override;
  void Update() override;

  void ShowGarage(bool toggle);
  void GasHideGarage();
  void GasPumpTrigger(bool toggle);

  void UpgradeMoneyPerDistance();
  void UpgradeMaxSpeed();
  void UpgradeAcceleration();
  void UpgradeBrakes();
  void UpgradeFuelVolume();
  void UpgradeFuelEconomy();

  void ShowAdPopup();
  void HideAdPopup();
  void SetAdText();
  void GetRewards();

  bool garageIsOpen() const { return _garageIsOpen; }
  bool pumpIsOn() const { return _pumpIsOn; }

  engine::FeedbackPlayer* showGarage = nullptr;
  engine::FeedbackPlayer* hideGarage = nullptr;

  engine::Button* upgradeMoney = nullptr;
  engine::Button* upgradeMS = nullptr;
  engine::Button* upgradeAcc = nullptr;
  engine::Button* upgradeBrakes = nullptr;
  engine::Button* upgradeFV = nullptr;
  engine::Button* upgradeFE = nullptr;

  engine::Text* upgradeMoneyText = nullptr;
  engine::Text* upgradeMSText = nullptr;
  engine::Text* upgradeAccText = nullptr;
  engine::Text* upgradeBrakesText = nullptr;
  engine::Text* upgradeFVText = nullptr;
  engine::Text* upgradeFEText = nullptr;

  engine::Text* uMoneyLvl = nullptr;
  engine::Text* uSpeedLvl = nullptr;
  engine::Text* uAccLvl = nullptr;
  engine::Text* uBrakesLvl = nullptr;
  engine::Text* uFVLvl = nullptr;
  engine::Text* uFElvl = nullptr;  // the spelling is the game's own, kept on purpose

  engine::Text* MaxSpeedText = nullptr;
  engine::Text* AccelerationText = nullptr;
  engine::Text* cashForDistanceText = nullptr;
  engine::Text* BrakeText = nullptr;
  engine::Text* FuelVText = nullptr;
  engine::Text* FuelEText = nullptr;
  engine::Text* GasPumpText = nullptr;
  engine::Text* adText = nullptr;

  engine::Toggle* garageButton = nullptr;
  // The pump's own toggle, switched off with the pump so it shows what the pump does.
  engine::Toggle* gasPumpButton = nullptr;
  engine::GameObject* stopNotifier = nullptr;
  engine::GameObject* pumpIndicator = nullptr;
  engine::GameObject* ad_popup = nullptr;

 private:
  void CheckAvailable();
  void SetTexts();
  void SetInfoText();
  void GasPumpIsOn();
  void ShowNotifier();

  bool _garageIsOpen = false;
  bool _pumpIsOn = false;
};

}  // namespace longhaul::roadtrip
