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

namespace longhaul::model {
class ModelMoney;
class ModelUpgrades;
}  // namespace longhaul::model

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

  // Each buys its row of kUpgrades.
  void UpgradeMoneyPerDistance();
  void UpgradeMaxSpeed();
  void UpgradeAcceleration();
  void UpgradeBrakes();
  void UpgradeFuelVolume();
  void UpgradeFuelEconomy();

  template <class T>
  struct Field {
    const char* name;
    T* GarageManager::*member;
  };
  // One of the six car upgrades: its row of the panel, the car property it raises by its effect
  // (in the property's own precision; divided, for the fuel burnt per metre), its price and how
  // the price grows, and the level that counts the purchases.
  struct Upgrade {
    const char* caption;
    Field<engine::Button> button;
    Field<engine::Text> priceText;
    Field<engine::Text> levelText;
    float (model::ModelMoney::*singleProperty)() const;  // or the double one below
    void (model::ModelMoney::*setSingleProperty)(float);
    double (model::ModelMoney::*doubleProperty)() const;
    void (model::ModelMoney::*setDoubleProperty)(double);
    float effect;
    bool divides;
    double (model::ModelMoney::*price)() const;
    void (model::ModelMoney::*setPrice)(double);
    double priceGrowth;
    double (model::ModelUpgrades::*level)() const;
    void (model::ModelUpgrades::*setLevel)(double);
  };
  // In the panel's order, top row first.
  static const Upgrade kUpgrades[6];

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
  void Buy(const Upgrade& upgrade);
  void CheckAvailable();
  void SetTexts();
  void SetInfoText();
  void GasPumpIsOn();
  void ShowNotifier();

  bool _garageIsOpen = false;
  bool _pumpIsOn = false;
};

}  // namespace longhaul::roadtrip
