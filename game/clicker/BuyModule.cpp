#include "game/clicker/BuyModule.h"

#include <stdexcept>

#include "engine/Text.h"
#include "game/clicker/BatchPrice.h"
#include "game/core/StorageService.h"

namespace longhaul::clicker {

BuyModule* BuyModule::instance = nullptr;

namespace {

std::string CountText(std::int32_t count) {
  // Appended rather than "x" + a temporary, which GCC 12 at -O3 warns about falsely (-Wrestrict).
  std::string text = "x";
  text += std::to_string(count < 1 ? 1 : count);
  return text;
}

}  // namespace

BuyModule::~BuyModule() {
  if (instance == this) instance = nullptr;
}

void BuyModule::Awake() { instance = this; }

void BuyModule::Update() {
  GetMaxUpgrades();
  UpdateUI();
}

std::int32_t BuyModule::CurrentMode() {
  const std::int32_t mode = services::StorageService::Upgrades()->BuyModule();
  return mode >= 0 && mode <= kMaxMode ? mode : 0;
}

std::int32_t BuyModule::AmountFor(std::int32_t mode) const {
  if (amountsToBuy.size() < static_cast<std::size_t>(kModes))
    throw std::logic_error("BuyModule.amountsToBuy needs four batch sizes, has " + std::to_string(amountsToBuy.size()));
  return amountsToBuy[static_cast<std::size_t>(mode)];
}

void BuyModule::ClickOnModuleButton() {
  const std::int32_t mode = CurrentMode();
  services::StorageService::Upgrades()->SetBuyModule(mode > 2 ? 0 : mode + 1);
}

void BuyModule::GetMaxUpgrades() {
  auto m = services::StorageService::Money();
  maxAvailableButton = MaxAffordable(m->Money(), m->ButtonLevel(), kCountBasePrice);
  maxAvailableAss = MaxAffordable(m->Money(), m->AssistantCount(), kCountBasePrice);
}

void BuyModule::UpdateUI() {
  const std::int32_t mode = CurrentMode();
  if (mode == kMaxMode) {
    LONGHAUL_WIRED(multTextButton).text = CountText(maxAvailableButton);
    LONGHAUL_WIRED(multTextAss).text = CountText(maxAvailableAss);
  } else {
    const std::string size = std::to_string(AmountFor(mode));
    LONGHAUL_WIRED(multTextButton).text = size;
    LONGHAUL_WIRED(multTextAss).text = size;
  }
  if (namesForButton.size() < static_cast<std::size_t>(kModes))
    throw std::logic_error("BuyModule.namesForButton needs four captions, has " + std::to_string(namesForButton.size()));
  LONGHAUL_WIRED(buttonText).text = namesForButton[static_cast<std::size_t>(mode)];
}

}  // namespace longhaul::clicker
