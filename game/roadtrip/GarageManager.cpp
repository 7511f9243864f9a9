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
#include "game/core/Models.h"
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

#define LONGHAUL_GARAGE_FIELD(member) {#member, &GarageManager::member}
#define LONGHAUL_CAR_SINGLE(Prop) &model::ModelMoney::Prop, &model::ModelMoney::Set##Prop, nullptr, nullptr
#define LONGHAUL_CAR_DOUBLE(Prop) nullptr, nullptr, &model::ModelMoney::Prop, &model::ModelMoney::Set##Prop
#define LONGHAUL_PRICE(Prop) &model::ModelMoney::Prop, &model::ModelMoney::Set##Prop
#define LONGHAUL_LEVEL(Prop) &model::ModelUpgrades::Prop, &model::ModelUpgrades::Set##Prop

// The growth factors were tuned as single-precision constants: a factor written 1.7f is the
// widened single value, 1.5 is exact.
const GarageManager::Upgrade GarageManager::kUpgrades[6] = {
    {"Money per km", LONGHAUL_GARAGE_FIELD(upgradeMoney), LONGHAUL_GARAGE_FIELD(upgradeMoneyText),
     LONGHAUL_GARAGE_FIELD(uMoneyLvl), LONGHAUL_CAR_DOUBLE(CashForDistance), 1.1f, false,
     LONGHAUL_PRICE(UpgradeMoneyDistance), Widened(1.7f), LONGHAUL_LEVEL(DistanceMoneyLevel)},
    {"Top speed", LONGHAUL_GARAGE_FIELD(upgradeMS), LONGHAUL_GARAGE_FIELD(upgradeMSText),
     LONGHAUL_GARAGE_FIELD(uSpeedLvl), LONGHAUL_CAR_SINGLE(MaxSpeed), 1.08f, false, LONGHAUL_PRICE(UpgradeMaxSpeed),
     1.5, LONGHAUL_LEVEL(MaxSpeedLevel)},
    {"Acceleration", LONGHAUL_GARAGE_FIELD(upgradeAcc), LONGHAUL_GARAGE_FIELD(upgradeAccText),
     LONGHAUL_GARAGE_FIELD(uAccLvl), LONGHAUL_CAR_SINGLE(Acceleration), 1.09f, false, LONGHAUL_PRICE(UpgradeAccel),
     Widened(1.8f), LONGHAUL_LEVEL(AccelerationLevel)},
    {"Brakes", LONGHAUL_GARAGE_FIELD(upgradeBrakes), LONGHAUL_GARAGE_FIELD(upgradeBrakesText),
     LONGHAUL_GARAGE_FIELD(uBrakesLvl), LONGHAUL_CAR_SINGLE(BrakeAccel), 1.07f, false, LONGHAUL_PRICE(UpgradeBrake),
     Widened(1.6f), LONGHAUL_LEVEL(BrakeLevel)},
    {"Tank volume", LONGHAUL_GARAGE_FIELD(upgradeFV), LONGHAUL_GARAGE_FIELD(upgradeFVText),
     LONGHAUL_GARAGE_FIELD(uFVLvl), LONGHAUL_CAR_DOUBLE(FuelVolume), 1.05f, false, LONGHAUL_PRICE(UpgradeFuelV), 1.5,
     LONGHAUL_LEVEL(FuelVolumeLevel)},
    // Fuel burnt per metre: the upgrade divides it.
    {"Fuel economy", LONGHAUL_GARAGE_FIELD(upgradeFE), LONGHAUL_GARAGE_FIELD(upgradeFEText),
     LONGHAUL_GARAGE_FIELD(uFElvl), LONGHAUL_CAR_DOUBLE(FuelTake), 1.08f, true, LONGHAUL_PRICE(UpgradeFuelE),
     Widened(1.6f), LONGHAUL_LEVEL(FuelEconomyLevel)},
};

#undef LONGHAUL_GARAGE_FIELD
#undef LONGHAUL_CAR_SINGLE
#undef LONGHAUL_CAR_DOUBLE
#undef LONGHAUL_PRICE
#undef LONGHAUL_LEVEL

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
  for (const Upgrade& upgrade : kUpgrades)
    Wired(this->*upgrade.button.member, upgrade.button.name).interactable = money >= (*m.*upgrade.price)();
}

void GarageManager::SetTexts() {
  auto m = services::StorageService::Money();
  auto u = services::StorageService::Upgrades();
  for (const Upgrade& upgrade : kUpgrades)
    ShowPrice(Wired(this->*upgrade.priceText.member, upgrade.priceText.name), (*m.*upgrade.price)());
  for (const Upgrade& upgrade : kUpgrades)
    Wired(this->*upgrade.levelText.member, upgrade.levelText.name).text = LevelText((*u.*upgrade.level)());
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
void GarageManager::Buy(const Upgrade& upgrade) {
  auto m = services::StorageService::Money();
  const double price = (*m.*upgrade.price)();
  if (!(m->Money() >= price)) return;
  // A single-precision property is multiplied in single precision; a double one by the
  // widened factor.
  if (upgrade.singleProperty) {
    const float value = (*m.*upgrade.singleProperty)();
    (*m.*upgrade.setSingleProperty)(upgrade.divides ? value / upgrade.effect : value * upgrade.effect);
  } else {
    const double value = (*m.*upgrade.doubleProperty)();
    (*m.*upgrade.setDoubleProperty)(upgrade.divides ? value / Widened(upgrade.effect) : value * Widened(upgrade.effect));
  }
  m->SetMoney(m->Money() - (*m.*upgrade.price)());
  (*m.*upgrade.setPrice)((*m.*upgrade.price)() * upgrade.priceGrowth);
  auto u = services::StorageService::Upgrades();
  (*u.*upgrade.setLevel)((*u.*upgrade.level)() + 1);
  SetTexts();
}

void GarageManager::UpgradeMoneyPerDistance() { Buy(kUpgrades[0]); }
void GarageManager::UpgradeMaxSpeed() { Buy(kUpgrades[1]); }
void GarageManager::UpgradeAcceleration() { Buy(kUpgrades[2]); }
void GarageManager::UpgradeBrakes() { Buy(kUpgrades[3]); }
void GarageManager::UpgradeFuelVolume() { Buy(kUpgrades[4]); }
void GarageManager::UpgradeFuelEconomy() { Buy(kUpgrades[5]); }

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
