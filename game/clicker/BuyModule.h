#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Published.h"
#include "game/clicker/BatchPrice.h"

namespace longhaul::engine {
class Text;
}

namespace longhaul::clicker {

// The batch size of the tap-level purchase: three fixed sizes and the most the money buys,
// cycled by the mode button. It counts every frame how many levels the balance pays for.
class BuyModule final : public engine::Component, public engine::Published<BuyModule> {
  LONGHAUL_COMPONENT(BuyModule)
 public:

  static constexpr std::int32_t kModes = 4;
  static constexpr std::int32_t kMaxMode = 3;  // the most the money buys
  // The count assumes this first-level price, whatever the finance controller charges.
  static constexpr double kCountBasePrice = 100;

  void Awake() override;
  void Update() override;

  void ClickOnModuleButton();

  // The batch mode of the upgrades record. The record comes from save files and the console, so
  // a value outside 0..3 reads as the first mode.
  static std::int32_t CurrentMode();
  // The batch size of a mode. Throws std::logic_error when the scene gave fewer than four sizes.
  std::int32_t AmountFor(std::int32_t mode) const;

  std::vector<std::int32_t> amountsToBuy;
  std::vector<std::string> namesForButton;
  std::int32_t maxAvailableButton = 0;
  std::int32_t maxAvailableAss = 0;

  engine::Text* multTextButton = nullptr;
  engine::Text* multTextAss = nullptr;
  engine::Text* buttonText = nullptr;

 private:
  void GetMaxUpgrades();
  void UpdateUI();

  KeptAffordableCount buttonCount_;
  KeptAffordableCount assistantCount_;
};

}  // namespace longhaul::clicker
