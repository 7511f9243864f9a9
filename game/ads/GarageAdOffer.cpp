/*
 * Runs a rewarded advert through a cycle of load, show and reload, and pays the garage's reward
 * when it completes. Start schedules the first load, the service answers through the listeners,
 * and OnAdLoaded enables the button that ShowAd disables again. Each answer is checked against
 * adUnitId before it enables the button or pays.
 */
#include "game/ads/GarageAdOffer.h"

#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/Text.h"
#include "game/ads/AdListeners.h"
#include "game/ads/AdLogLines.h"
#include "game/roadtrip/GarageManager.h"

namespace longhaul::ads {

void GarageAdOffer::Awake() { LONGHAUL_WIRED(watchButton).interactable = false; }

void GarageAdOffer::Start() {
  engine().Delay(*this, kFirstLoadDelayMilliseconds, [this] {
    LONGHAUL_WIRED(buttonText).text = kWatchText;
    LoadAd();
  });
}

void GarageAdOffer::LoadAd() {
  engine().log().Write(LoadingLine(adUnitId));
  LONGHAUL_WIRED(buttonText).text = kLoadingText;
  engine().ads().Load(*this, adUnitId, LoadListener());
}

void GarageAdOffer::ShowAd() {
  // Disabled before the show request, so a second tap cannot ask for the same advert twice.
  LONGHAUL_WIRED(watchButton).interactable = false;
  engine().ads().Show(*this, adUnitId, ShowListener());
}

void GarageAdOffer::OnAdLoaded(const std::string& unit) {
  engine().log().Write(LoadedLine(unit));
  LONGHAUL_WIRED(buttonText).text = kWatchText;
  if (unit == adUnitId) LONGHAUL_WIRED(watchButton).interactable = true;
}

void GarageAdOffer::OnAdFailedToLoad(const std::string& unit, engine::AdLoadError error, const std::string& message) {
  engine().log().Write(LoadFailedLine(unit, error, message));
}

void GarageAdOffer::OnShowComplete(const std::string& unit, engine::AdCompletionState state) {
  // An advert that ended in any state but Completed pays nothing and requests no new load here.
  if (unit != adUnitId || state != engine::AdCompletionState::Completed) return;
  engine().log().Write(RewardedCompletedLine());
  roadtrip::GarageManager& offer = LONGHAUL_WIRED(garage);
  offer.GetRewards();
  offer.HideAdPopup();
  // Asks the service directly instead of through LoadAd, so the label does not change to the
  // loading text.
  engine().ads().Load(*this, adUnitId, LoadListener());
}

void GarageAdOffer::OnShowFailure(const std::string& unit, engine::AdShowError error, const std::string& message) {
  engine().log().Write(ShowFailedLine(unit, error, message));
}

engine::AdLoadCallbacks GarageAdOffer::LoadListener() { return LoadListenerOf(*this); }

engine::AdShowCallbacks GarageAdOffer::ShowListener() { return ShowListenerOf(*this); }

}  // namespace longhaul::ads
