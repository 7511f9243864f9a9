/*
 * Loads a rewarded advert after a short delay, shows it on a tap and, once it completes, writes
 * the timed bonus to the stored ship state. The service's answers come back through the listeners
 * to the On methods, and a completed show starts the next load. AdHandler reads the same stored
 * state each frame to count the bonus down and end it.
 */
#include "game/ads/RewardedAdsButton.h"

#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/Text.h"
#include "game/ads/AdHandler.h"
#include "game/ads/AdListeners.h"
#include "game/ads/AdLogLines.h"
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

void RewardedAdsButton::Start() { WaitALittle(); }

void RewardedAdsButton::OnDestroy() {
  // Only the registration this component made; the button may serve others. A button that went
  // before this component has taken its handlers with it.
  if (_showHandler && !_buttonAlive.expired()) _showAdButton->onClick.RemoveListener(*_showHandler);
  _showHandler.reset();
}

void RewardedAdsButton::WaitALittle() {
  engine().Delay(*this, kFirstLoadDelayMilliseconds, [this] {
    LONGHAUL_WIRED(buttonText).text = kWatchText;
    LoadAd();
  });
}

void RewardedAdsButton::LoadAd() {
  engine().log().Write(LoadingLine(_adUnitId));
  LONGHAUL_WIRED(buttonText).text = kLoadingText;
  engine().ads().Load(*this, _adUnitId, LoadListener());
}

void RewardedAdsButton::ShowAd() {
  LONGHAUL_WIRED(_showAdButton).interactable = false;
  engine().ads().Show(*this, _adUnitId, ShowListener());
}

void RewardedAdsButton::OnAdLoaded(const std::string& adUnitId) {
  engine().log().Write(LoadedLine(adUnitId));
  LONGHAUL_WIRED(buttonText).text = kWatchText;
  // An answer for another unit is logged and resets the label, but must not enable this button.
  if (adUnitId != _adUnitId) return;
  engine::Button& button = LONGHAUL_WIRED(_showAdButton);
  // The handler is added at the first load only. A second registration after the next load would
  // make one tap call ShowAd twice.
  if (!_showHandler) _showHandler = button.onClick.AddListener([this] { ShowAd(); });
  button.interactable = true;
}

void RewardedAdsButton::OnAdFailedToLoad(const std::string& adUnitId, engine::AdLoadError error,
                                         const std::string& message) {
  engine().log().Write(LoadFailedLine(adUnitId, error, message));
}

void RewardedAdsButton::OnShowComplete(const std::string& adUnitId, engine::AdCompletionState state) {
  if (adUnitId != _adUnitId || state != engine::AdCompletionState::Completed) return;
  engine().log().Write(RewardedCompletedLine());
  auto stuff = services::StorageService::Stuff();
  stuff->SetIsAdActive(true);
  // The timer is set, not extended: finishing an advert with 40 seconds left gives 180, not 220.
  // AdHandler puts the multiplier back to 1 when the timer runs out.
  stuff->SetAdTimer(AdHandler::kBonusSeconds);
  stuff->SetAdMult(2);
  // The bonus is the player's even when the scene holds no ad menu to light up and close.
  if (AdHandler* handler = AdHandler::instance) {
    // AdHandler checks for a running bonus only in its Start, so one that begins later has to tint
    // the icon from here.
    handler->TintIconActive();
    handler->CloseAdMenu();
  }
  // ShowAd left the button disabled; the answer to this load enables it again.
  engine().ads().Load(*this, _adUnitId, LoadListener());
}

void RewardedAdsButton::OnShowFailure(const std::string& adUnitId, engine::AdShowError error,
                                      const std::string& message) {
  engine().log().Write(ShowFailedLine(adUnitId, error, message));
}

engine::AdLoadCallbacks RewardedAdsButton::LoadListener() { return LoadListenerOf(*this); }

engine::AdShowCallbacks RewardedAdsButton::ShowListener() { return ShowListenerOf(*this); }

}  // namespace longhaul::ads
