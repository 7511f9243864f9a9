/*
 * Runs the load, show and reward cycle for a subclass that supplies the button, the unit and the
 * reward. Start schedules the first load, OnAdLoaded hands the button to Ready, a tap leads to
 * ShowAd, and OnShowComplete pays and requests the next load. The service's answers arrive through
 * listeners that hold a reference to this component.
 */
#include "game/ads/RewardedAdPlacement.h"

#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/Text.h"
#include "game/ads/AdListeners.h"
#include "game/ads/AdLogLines.h"

namespace longhaul::ads {

void RewardedAdPlacement::Start() { WaitALittle(); }

void RewardedAdPlacement::WaitALittle() {
  engine().Delay(*this, kFirstLoadDelayMilliseconds, [this] {
    LONGHAUL_WIRED(buttonText).text = kWatchText;
    LoadAd();
  });
}

void RewardedAdPlacement::LoadAd() {
  engine().log().Write(LoadingLine(UnitId()));
  LONGHAUL_WIRED(buttonText).text = kLoadingText;
  engine().ads().Load(*this, UnitId(), LoadListener());
}

void RewardedAdPlacement::ShowAd() {
  // Disabled before the request, so a second tap can't ask for another show; it stays off until a
  // later load reaches Ready.
  WatchButton().interactable = false;
  engine().ads().Show(*this, UnitId(), ShowListener());
}

void RewardedAdPlacement::OnAdLoaded(const std::string& adUnitId) {
  engine().log().Write(LoadedLine(adUnitId));
  LONGHAUL_WIRED(buttonText).text = kWatchText;
  if (adUnitId == UnitId()) Ready(WatchButton());
}

void RewardedAdPlacement::OnAdFailedToLoad(const std::string& adUnitId, engine::AdLoadError error,
                                           const std::string& message) {
  engine().log().Write(LoadFailedLine(adUnitId, error, message));
}

void RewardedAdPlacement::OnShowComplete(const std::string& adUnitId, engine::AdCompletionState state) {
  if (adUnitId != UnitId() || state != engine::AdCompletionState::Completed) return;
  engine().log().Write(RewardedCompletedLine());
  Reward();
  // Requests the load directly instead of through LoadAd, so the button keeps its caption and no
  // loading line is logged.
  engine().ads().Load(*this, UnitId(), LoadListener());
}

void RewardedAdPlacement::OnShowFailure(const std::string& adUnitId, engine::AdShowError error,
                                        const std::string& message) {
  engine().log().Write(ShowFailedLine(adUnitId, error, message));
}

engine::AdLoadCallbacks RewardedAdPlacement::LoadListener() { return LoadListenerOf(*this); }

engine::AdShowCallbacks RewardedAdPlacement::ShowListener() { return ShowListenerOf(*this); }

}  // namespace longhaul::ads
