/*
 * Keeps the batch mode of the level purchase usable by other components. Each frame it first
 * recounts how many levels the balance pays for, then writes the labels from those counts or from
 * the fixed sizes, so the labels match this frame's balance. The mode itself lives in the upgrades
 * record, not here.
 */
#include "game/clicker/BuyModule.h"

#include <stdexcept>

#include "engine/Text.h"
#include "game/clicker/BatchPrice.h"
#include "game/core/LabelText.h"
#include "game/core/StorageService.h"

namespace longhaul::clicker {

namespace {

// "x" and the count, at least 1; whole numbers, written as integers are.
void ShowCount(engine::Text& label, std::int32_t count) { core::ShowFixed(label, count < 1 ? 1 : count, 0, "x"); }

}  // namespace

void BuyModule::Awake() { Publish(this); }

void BuyModule::Update() {
  GetMaxUpgrades();
  UpdateUI();
}

std::int32_t BuyModule::CurrentMode() {
  const std::int32_t mode = services::StorageService::Upgrades()->BuyModule();
  return mode >= 0 && mode <= kMaxMode ? mode : 0;
}

std::int32_t BuyModule::AmountFor(std::int32_t mode) const {
  // Only the table's size is checked, so the caller must pass a mode within 0 to 3, as CurrentMode
  // returns.
  if (amountsToBuy.size() < static_cast<std::size_t>(kModes))
    throw std::logic_error("BuyModule.amountsToBuy needs four batch sizes, has " + std::to_string(amountsToBuy.size()));
  return amountsToBuy[static_cast<std::size_t>(mode)];
}

void BuyModule::ClickOnModuleButton() {
  const std::int32_t mode = CurrentMode();
  // Steps 0, 1, 2, 3 and back to 0.
  services::StorageService::Upgrades()->SetBuyModule(mode > 2 ? 0 : mode + 1);
}

void BuyModule::GetMaxUpgrades() {
  const auto& m = services::StorageService::Money();
  // Each count has its own keeper, since one shared keeper would be asked for two different levels
  // in turn and lose its kept band.
  maxAvailableButton = buttonCount_(m->Money(), m->ButtonLevel(), kCountBasePrice);
  maxAvailableAss = assistantCount_(m->Money(), m->AssistantCount(), kCountBasePrice);
}

void BuyModule::UpdateUI() {
  const std::int32_t mode = CurrentMode();
  if (mode == kMaxMode) {
    ShowCount(LONGHAUL_WIRED(multTextButton), maxAvailableButton);
    ShowCount(LONGHAUL_WIRED(multTextAss), maxAvailableAss);
  } else {
    const std::int32_t size = AmountFor(mode);
    core::ShowFixed(LONGHAUL_WIRED(multTextButton), size, 0);
    core::ShowFixed(LONGHAUL_WIRED(multTextAss), size, 0);
  }
  if (namesForButton.size() < static_cast<std::size_t>(kModes))
    throw std::logic_error("BuyModule.namesForButton needs four captions, has " + std::to_string(namesForButton.size()));
  LONGHAUL_WIRED(buttonText).text = namesForButton[static_cast<std::size_t>(mode)];
}

}  // namespace longhaul::clicker
