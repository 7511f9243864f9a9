#include "game/roadtrip/GarageManager.h"

#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/FeedbackPlayer.h"
#include "engine/GameObject.h"
#include "engine/Text.h"
#include "engine/Toggle.h"
#include "game/core/KeepNumber.h"
#include "game/core/LabelText.h"
#include "game/core/Notation.h"
#include "game/core/NumberFormat.h"
#include "game/core/StorageService.h"
#include "game/roadtrip/CarManager.h"

namespace longhaul::roadtrip {

namespace {

// A price label that knows its price, for the tooltip over an abbreviated one.
void ShowPrice(engine::Text& label, double price) { core::ShowNotation(label, price, "F2", "$"); }
std::string LevelText(double level) { return "lvl. " + core::FormatGeneral(level); }

// The growth factors were tuned as single-precision constants; prices and double properties
// multiply by their widened values.
constexpr double Widened(float f) { return static_cast<double>(f); }

}  // namespace

void GarageManager::Start() {
  Publish(this);
  SetTexts();
}

void GarageManager::Update() {
  CheckAvailable();
  SetInfoText();
  GasPumpIsOn();
}

void GarageManager::CheckAvailable() {
  const auto& m = services::StorageService::Money();
  const double money = m->Money();
  LONGHAUL_WIRED(upgradeMoney).interactable = money >= m->UpgradeMoneyDistance();
  LONGHAUL_WIRED(upgradeMS).interactable = money >= m->UpgradeMaxSpeed();
  LONGHAUL_WIRED(upgradeAcc).interactable = money >= m->UpgradeAccel();
  LONGHAUL_WIRED(upgradeBrakes).interactable = money >= m->UpgradeBrake();
  LONGHAUL_WIRED(upgradeFV).interactable = money >= m->UpgradeFuelV();
  LONGHAUL_WIRED(upgradeFE).interactable = money >= m->UpgradeFuelE();
}

void GarageManager::SetTexts() {
  auto m = services::StorageService::Money();
  auto u = services::StorageService::Upgrades();
  ShowPrice(LONGHAUL_WIRED(upgradeMoneyText), m->UpgradeMoneyDistance());
  ShowPrice(LONGHAUL_WIRED(upgradeMSText), m->UpgradeMaxSpeed());
  ShowPrice(LONGHAUL_WIRED(upgradeAccText), m->UpgradeAccel());
  ShowPrice(LONGHAUL_WIRED(upgradeBrakesText), m->UpgradeBrake());
  ShowPrice(LONGHAUL_WIRED(upgradeFVText), m->UpgradeFuelV());
  ShowPrice(LONGHAUL_WIRED(upgradeFEText), m->UpgradeFuelE());
  LONGHAUL_WIRED(uMoneyLvl).text = LevelText(u->DistanceMoneyLevel());
  LONGHAUL_WIRED(uSpeedLvl).text = LevelText(u->MaxSpeedLevel());
  LONGHAUL_WIRED(uAccLvl).text = LevelText(u->AccelerationLevel());
  LONGHAUL_WIRED(uBrakesLvl).text = LevelText(u->BrakeLevel());
  LONGHAUL_WIRED(uFVLvl).text = LevelText(u->FuelVolumeLevel());
  LONGHAUL_WIRED(uFElvl).text = LevelText(u->FuelEconomyLevel());
}

void GarageManager::SetInfoText() {
  const auto& m = services::StorageService::Money();
  core::ShowFixed(LONGHAUL_WIRED(MaxSpeedText), static_cast<double>(m->MaxSpeed() * 3.6f), 1, "", "\nkm/h");
  core::ShowFixed(LONGHAUL_WIRED(cashForDistanceText), m->CashForDistance(), 1, "$");
  // Only the top speed is converted in single precision; these two readouts convert in double.
  core::ShowFixed(LONGHAUL_WIRED(AccelerationText), static_cast<double>(m->Acceleration()) * 3.6, 1);
  core::ShowFixed(LONGHAUL_WIRED(BrakeText), static_cast<double>(m->BrakeAccel()) * 3.6, 1);
  core::ShowFixed(LONGHAUL_WIRED(FuelVText), m->FuelVolume(), 1, "", "\nL");
  core::ShowFixed(LONGHAUL_WIRED(FuelEText), m->FuelTake() * 1000, 1, "", "\nL/km");
  // One money per litre, so the litres missing are the price.
  core::ShowFixed(LONGHAUL_WIRED(GasPumpText), m->FuelVolume() - static_cast<double>(m->Fuel()), 1, "$", " to full");
}

void GarageManager::ShowGarage(bool toggle) {
  if (toggle) {
    const float speed = CarManager::instance ? CarManager::instance->speed : 0.0f;
    if (speed <= kOpenSpeed) {
      LONGHAUL_WIRED(showGarage).PlayFeedbacks();
      _garageIsOpen = true;
    } else {
      ShowNotifier();
      // Switching the toggle back calls ShowGarage(false), which finds the garage closed.
      LONGHAUL_WIRED(garageButton).SetIsOn(false);
    }
    return;
  }
  if (!_garageIsOpen) return;
  LONGHAUL_WIRED(hideGarage).PlayFeedbacks();
  _garageIsOpen = false;
  _pumpIsOn = false;
  // Closed by the gas pedal or the close button, the toggles show it: the garage toggle's own
  // change then finds the garage closed and does nothing, and the pump's switches it off.
  LONGHAUL_WIRED(garageButton).SetIsOn(false);
  LONGHAUL_WIRED(gasPumpButton).SetIsOn(false);
}

void GarageManager::GasHideGarage() {
  if (_garageIsOpen) ShowGarage(false);
}

void GarageManager::ShowNotifier() {
  // Each notice runs on its own: the end of an earlier one hides the notice even while a later
  // one still waits.
  engine::GameObject& notice = LONGHAUL_WIRED(stopNotifier);
  notice.SetActive(true);
  engine().Delay(*this, kNoticeMilliseconds, [&notice] { notice.SetActive(false); });
}

void GarageManager::GasPumpTrigger(bool toggle) {
  _pumpIsOn = toggle;
  LONGHAUL_WIRED(pumpIndicator).SetActive(toggle);
}

void GarageManager::GasPumpIsOn() {
  const auto& m = services::StorageService::Money();
  const float dt = engine().time().deltaTime;
  if (m->FuelVolume() > static_cast<double>(m->Fuel()) && _pumpIsOn && m->Money() >= 1) {
    m->SetFuel(m->Fuel() + dt);
    m->SetMoney(m->Money() - static_cast<double>(dt));
  }
  if (m->FuelVolume() <= static_cast<double>(m->Fuel())) {
    _pumpIsOn = false;
    LONGHAUL_WIRED(pumpIndicator).SetActive(false);
    LONGHAUL_WIRED(gasPumpButton).SetIsOn(false);
  }
}

// Each purchase: raise the property, pay, raise the price, count the level, redraw. The
// buttons' availability is a frame old when a click arrives (and two clicks can land in one
// frame), so the purchase itself refuses a price the money no longer covers.
void GarageManager::UpgradeMoneyPerDistance() {
  auto m = services::StorageService::Money();
  if (!(m->Money() >= m->UpgradeMoneyDistance())) return;
  m->SetCashForDistance(m->CashForDistance() * Widened(1.1f));
  m->SetMoney(m->Money() - m->UpgradeMoneyDistance());
  m->SetUpgradeMoneyDistance(m->UpgradeMoneyDistance() * Widened(1.7f));
  auto u = services::StorageService::Upgrades();
  u->SetDistanceMoneyLevel(u->DistanceMoneyLevel() + 1);
  SetTexts();
}

void GarageManager::UpgradeMaxSpeed() {
  auto m = services::StorageService::Money();
  if (!(m->Money() >= m->UpgradeMaxSpeed())) return;
  m->SetMaxSpeed(m->MaxSpeed() * 1.08f);
  m->SetMoney(m->Money() - m->UpgradeMaxSpeed());
  m->SetUpgradeMaxSpeed(m->UpgradeMaxSpeed() * 1.5);
  auto u = services::StorageService::Upgrades();
  u->SetMaxSpeedLevel(u->MaxSpeedLevel() + 1);
  SetTexts();
}

void GarageManager::UpgradeAcceleration() {
  auto m = services::StorageService::Money();
  if (!(m->Money() >= m->UpgradeAccel())) return;
  m->SetAcceleration(m->Acceleration() * 1.09f);
  m->SetMoney(m->Money() - m->UpgradeAccel());
  m->SetUpgradeAccel(m->UpgradeAccel() * Widened(1.8f));
  auto u = services::StorageService::Upgrades();
  u->SetAccelerationLevel(u->AccelerationLevel() + 1);
  SetTexts();
}

void GarageManager::UpgradeBrakes() {
  auto m = services::StorageService::Money();
  if (!(m->Money() >= m->UpgradeBrake())) return;
  m->SetBrakeAccel(m->BrakeAccel() * 1.07f);
  m->SetMoney(m->Money() - m->UpgradeBrake());
  m->SetUpgradeBrake(m->UpgradeBrake() * Widened(1.6f));
  auto u = services::StorageService::Upgrades();
  u->SetBrakeLevel(u->BrakeLevel() + 1);
  SetTexts();
}

void GarageManager::UpgradeFuelVolume() {
  auto m = services::StorageService::Money();
  if (!(m->Money() >= m->UpgradeFuelV())) return;
  m->SetFuelVolume(m->FuelVolume() * Widened(1.05f));
  m->SetMoney(m->Money() - m->UpgradeFuelV());
  m->SetUpgradeFuelV(m->UpgradeFuelV() * 1.5);
  auto u = services::StorageService::Upgrades();
  u->SetFuelVolumeLevel(u->FuelVolumeLevel() + 1);
  SetTexts();
}

void GarageManager::UpgradeFuelEconomy() {
  auto m = services::StorageService::Money();
  if (!(m->Money() >= m->UpgradeFuelE())) return;
  m->SetFuelTake(m->FuelTake() / Widened(1.08f));
  m->SetMoney(m->Money() - m->UpgradeFuelE());
  m->SetUpgradeFuelE(m->UpgradeFuelE() * Widened(1.6f));
  auto u = services::StorageService::Upgrades();
  u->SetFuelEconomyLevel(u->FuelEconomyLevel() + 1);
  SetTexts();
}

void GarageManager::ShowAdPopup() { LONGHAUL_WIRED(ad_popup).SetActive(true); }

void GarageManager::HideAdPopup() { LONGHAUL_WIRED(ad_popup).SetActive(false); }

void GarageManager::SetAdText() {
  auto u = services::StorageService::Upgrades();
  // The pay of twenty kilometres.
  u->SetAdBonus(services::StorageService::Money()->CashForDistance() * 20);
  LONGHAUL_WIRED(adText).text =
      "Do you want to watch an AD video and get:\n<size=140%><color=white>$" +
      core::FormatFixed(u->AdBonus(), 1) +
      "</color></size>\nand\n<size=120%><color=white>Full gas tank</color></size>";
}

void GarageManager::GetRewards() {
  auto m = services::StorageService::Money();
  m->SetMoney(core::KeepNumber(m->Money(), m->Money() + services::StorageService::Upgrades()->AdBonus()));
  m->SetFuel(static_cast<float>(m->FuelVolume()));
}

}  // namespace longhaul::roadtrip
