#pragma once

#include <cstdint>

#include "engine/Component.h"
#include "game/clicker/BatchPrice.h"
#include "game/clicker/HubSubscriptions.h"

namespace longhaul::engine {
class Button;
class Text;
}  // namespace longhaul::engine

namespace longhaul::clicker {

class BuyModule;

// Pays out the money and lie taps, shows what a tap earns, prices the batch of tap levels that
// the buy module offers and sells it.
class FinanceController final : public engine::Component {
  LONGHAUL_COMPONENT(FinanceController)
 public:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void AddMoney();
  void AddLies();
  void UpgradeButton();
  // handMult from the hand multiplier table at the stored hand level.
  void SetMults();

  double amountToAdd = 0;
  double amountLieToAdd = 0;
  // Scene values; handMult is replaced from the hand multiplier table when the component starts.
  double handMult = 1;
  double handLieMult = 1;
  double baseCost = 100;
  double upgradeCost = 0;

  engine::Button* buyButton = nullptr;
  engine::Text* buttonIncomeText = nullptr;
  engine::Text* upgradeCostText = nullptr;

 private:
  BuyModule& Buy() const;
  double PriceOf(std::int64_t levels) const;
  void SetTextToButton();
  void SetUpgradeCost();
  void SetUpgradeMaxCost();
  void CheckButton();
  void RaiseMoneyChanged();

  HubSubscriptions hub_;
  // The price shown is asked for every frame and changes with a purchase.
  mutable KeptBatchPrice shownPrice_;
};

}  // namespace longhaul::clicker
