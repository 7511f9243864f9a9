/*
 * Runs the money side of the clicker: taps add to the stored balances, and a press on the buy
 * button trades money for levels. Each frame writes the tap income, prices the batch for the
 * current mode and then sets the button's flag, which compares the balance with that fresh price.
 * A sale doesn't rely on the shown price but works out its own. The hand multiplier is reloaded at
 * the start and on each upgrade event, and balance changes are announced through the event hub
 * when there is one.
 */
#include "game/clicker/FinanceController.h"

#include <limits>
#include <string>

#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/Text.h"
#include "game/clicker/BatchPrice.h"
#include "game/clicker/BuyModule.h"
#include "game/clicker/LevelInfo.h"
#include "game/core/LabelText.h"
#include "game/core/GameEvents.h"
#include "game/core/KeepNumber.h"
#include "game/core/Notation.h"
#include "game/core/StorageService.h"

namespace longhaul::clicker {

namespace {

// Adds in 64 bits and caps the result, so a huge batch can't overflow the stored level: 2147483000
// plus 1000 gives 2147483647.
std::int32_t LevelsAfter(std::int32_t level, std::int64_t bought) {
  const std::int64_t sum = static_cast<std::int64_t>(level) + bought;
  return sum > std::numeric_limits<std::int32_t>::max() ? std::numeric_limits<std::int32_t>::max()
                                                         : static_cast<std::int32_t>(sum);
}

}  // namespace

void FinanceController::Awake() {
  // The buy module sits before this component in the scene, so it has published itself; a scene
  // without one simply has no price until the first frame asks for it.
  if (BuyModule::instance != nullptr) SetUpgradeCost();
  engine().application().targetFrameRate = 60;
}

void FinanceController::Start() {
  SetMults();
  // The listener captures this component, so it must be detached before the component is gone;
  // OnDestroy does that through the hub's subscriptions.
  hub_.Add(InScene(core::GameEvents::current), &core::GameEvents::OnUpgrade, [this] { SetMults(); });
}

void FinanceController::Update() {
  SetTextToButton();
  if (BuyModule::CurrentMode() == BuyModule::kMaxMode) SetUpgradeMaxCost();
  else SetUpgradeCost();
  CheckButton();
}

void FinanceController::OnDestroy() { hub_.Clear(); }

BuyModule& FinanceController::Buy() const {
  return InScene(BuyModule::instance);
}

// Goes through the kept price, so a repeated call with the same base price, level and batch size
// needs no new calculation.
double FinanceController::PriceOf(std::int64_t levels) const {
  return shownPrice_(baseCost, services::StorageService::Money()->ButtonLevel(), levels);
}

void FinanceController::SetMults() {
  handMult = InScene(LevelInfo::instance).HandStealMult(services::StorageService::Upgrades()->HandStealLevel());
}

void FinanceController::SetTextToButton() {
  // Level 0 still earns one unit per tap. Converting before adding 1 keeps the largest level from
  // overflowing the integer.
  amountToAdd = static_cast<double>(services::StorageService::Money()->ButtonLevel()) + 1;
  core::ShowNotation(LONGHAUL_WIRED(buttonIncomeText),
                     handMult * amountToAdd * services::StorageService::Prestige()->PrestigeMult(), "F2");
}

void FinanceController::AddMoney() {
  auto m = services::StorageService::Money();
  auto p = services::StorageService::Prestige();
  amountToAdd = static_cast<double>(m->ButtonLevel()) + 1;
  // At level 4, with a hand multiplier of 2 and a prestige multiplier of 1.5, a tap adds 5 * 2 *
  // 1.5 = 15.
  m->SetMoney(core::KeepNumber(m->Money(), m->Money() + amountToAdd * handMult * p->PrestigeMult()));
  // The same amount goes to the running total from which the prestige bonus is worked out; a
  // purchase lowers the balance but not this total.
  p->SetMoneyStolen(core::KeepNumber(p->MoneyStolen(), p->MoneyStolen() + amountToAdd * handMult * p->PrestigeMult()));
  RaiseMoneyChanged();
}

void FinanceController::AddLies() {
  auto m = services::StorageService::Money();
  auto p = services::StorageService::Prestige();
  amountLieToAdd = static_cast<double>(m->ButtonLieLevel()) + 1;
  m->SetLies(core::KeepNumber(m->Lies(), m->Lies() + amountLieToAdd * handLieMult * p->PrestigeMult()));
  p->SetLiesLied(core::KeepNumber(p->LiesLied(), p->LiesLied() + amountLieToAdd * handLieMult * p->PrestigeMult()));
  if (core::GameEvents::current != nullptr) core::GameEvents::current->LiesChanged();
}

void FinanceController::SetUpgradeCost() {
  upgradeCost = PriceOf(Buy().AmountFor(BuyModule::CurrentMode()));
  core::ShowNotation(LONGHAUL_WIRED(upgradeCostText), upgradeCost, "F2", "$ ");
}

void FinanceController::SetUpgradeMaxCost() {
  const std::int32_t count = Buy().maxAvailableButton;
  // With nothing affordable the price of one level is shown. A batch of zero would cost 0, and
  // CheckButton would then enable the button for an empty balance.
  upgradeCost = PriceOf(count < 1 ? 1 : count);
  core::ShowNotation(LONGHAUL_WIRED(upgradeCostText), upgradeCost, "F2", "$");
}

void FinanceController::CheckButton() {
  // Reads upgradeCost, so it has to run after the price is set in the same frame.
  LONGHAUL_WIRED(buyButton).interactable = services::StorageService::Money()->Money() >= upgradeCost;
}

void FinanceController::UpgradeButton() {
  // The button's flag and the price are from the last frame, and a second press in the same
  // frame finds both stale; the sale is decided again on the money and level of this moment.
  BuyModule& buy = Buy();
  auto m = services::StorageService::Money();
  const std::int32_t mode = BuyModule::CurrentMode();
  const std::int32_t level = m->ButtonLevel();
  std::int64_t levels = 0;
  double price = 0;
  if (mode == BuyModule::kMaxMode) {
    // Counted at the price charged, so the levels granted are the levels paid for.
    levels = MaxAffordable(m->Money(), level, baseCost);
    // Nothing has been changed yet, so an unaffordable press leaves balance and level as they
    // were.
    if (levels < 1) return;
    price = BatchPrice(baseCost, level, levels);
  } else {
    levels = buy.AmountFor(mode);
    price = BatchPrice(baseCost, level, levels);
    // Written as a negated comparison so that a NaN balance or price also refuses the sale.
    if (!(m->Money() >= price)) return;
  }
  // Two levels from level 0 at base price 100 cost 100 * (1.1664 - 1) / 0.08 = 208. Money and
  // level are both stored before the event is raised, so listeners see the finished sale.
  m->SetMoney(m->Money() - price);
  m->SetButtonLevel(LevelsAfter(level, levels));
  RaiseMoneyChanged();
  SetUpgradeCost();
}

void FinanceController::RaiseMoneyChanged() {
  if (core::GameEvents::current != nullptr) core::GameEvents::current->MoneyChanged();
}

}  // namespace longhaul::clicker
