#include "game/ads/AdHandler.h"

#include <algorithm>

#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "game/ads/AdInitializer.h"
#include "game/core/StorageService.h"

namespace longhaul::ads {

void AdHandler::Awake() {
  engine().ads().Initialize(*this, gameId, testMode, AdInitializer::LoggingCallbacks(engine().log()));
  Publish(this);
}

void AdHandler::Start() { AdCheck(); }

void AdHandler::Update() { ButtonUpdate(); }

void AdHandler::ShowAdMenu() {
  LONGHAUL_WIRED(adMenu).SetActive(true);
  LONGHAUL_WIRED(fader).SetActive(true);
}

void AdHandler::CloseAdMenu() {
  LONGHAUL_WIRED(adMenu).SetActive(false);
  LONGHAUL_WIRED(fader).SetActive(false);
}

void AdHandler::TintIconActive() { LONGHAUL_WIRED(iconAd).color = adIconActive; }

void AdHandler::AdCheck() {
  if (services::StorageService::Stuff()->IsAdActive()) TintIconActive();
}

void AdHandler::ButtonUpdate() {
  const auto& stuff = services::StorageService::Stuff();
  if (!stuff->IsAdActive()) {
    LONGHAUL_WIRED(openAdMenuButton).interactable = true;
    return;
  }
  if (stuff->AdTimer() > 0) {
    LONGHAUL_WIRED(openAdMenuButton).interactable = false;
    stuff->SetAdTimer(stuff->AdTimer() - engine().time().deltaTime);
    const float left = stuff->AdTimer() / kBonusSeconds;
    LONGHAUL_WIRED(adProgressBar).SetFillAmount(left);
    // The last frame takes the timer below zero; a glow is no more than gone.
    const float opacity = std::clamp(left, 0.0f, 1.0f);
    LONGHAUL_WIRED(adThrustOne).color.a = opacity;
    LONGHAUL_WIRED(adThrustTwo).color.a = opacity;
  }
  // Also ends a timer that a damaged save left as not-a-number, which would otherwise keep the
  // bonus on for ever.
  if (!(stuff->AdTimer() > 0)) {
    stuff->SetIsAdActive(false);
    stuff->SetAdMult(1);
    LONGHAUL_WIRED(iconAd).color = adIconInactive;
  }
}

}  // namespace longhaul::ads
