#include "game/ads/RewardedAdsButton.h"

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "game/ads/AdHandler.h"
#include "game/core/StorageService.h"

namespace longhaul::ads {

void RewardedAdsButton::Awake() {
  _adUnitId = _androidAdUnitId;
  engine::Button& button = LONGHAUL_WIRED(_showAdButton);
  button.interactable = false;
  // A weak token lets OnDestroy learn whether the button still exists without touching a pointer
  // that may dangle.
  _buttonAlive = button.aliveToken();
}

void RewardedAdsButton::OnDestroy() {
  // Only the registration this component made; the button may serve others. A button that went
  // before this component has taken its handlers with it.
  if (_showHandler && !_buttonAlive.expired()) _showAdButton->onClick.RemoveListener(*_showHandler);
  _showHandler.reset();
}

std::vector<const engine::GameObject*> RewardedAdsButton::PlacementButtons() const {
  if (!_showAdButton) return {};
  return {&_showAdButton->gameObject()};
}

void RewardedAdsButton::Ready(engine::Button& watch) {
  if (!_showHandler) _showHandler = watch.onClick.AddListener([this] { ShowAd(); });
  watch.interactable = true;
}

void RewardedAdsButton::Reward() {
  auto stuff = services::StorageService::Stuff();
  stuff->SetIsAdActive(true);
  stuff->SetAdTimer(AdHandler::kBonusSeconds);
  stuff->SetAdMult(2);
  // The bonus is the player's even when the scene holds no ad menu to light up and close.
  if (AdHandler* handler = AdHandler::instance) {
    handler->TintIconActive();
    handler->CloseAdMenu();
  }
}

}  // namespace longhaul::ads
