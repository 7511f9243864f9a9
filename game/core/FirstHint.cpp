#include "game/core/FirstHint.h"

#include <cmath>

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Slider.h"
#include "engine/Toggle.h"
#include "game/core/PlayerSettings.h"
#include "game/core/StorageService.h"

namespace longhaul::core {

namespace {

void MarkDone(int hint) {
  PlayerSettingsStore::Current().Change([hint](PlayerSettings& s) { s.hintsDone |= hint; });
}

}  // namespace

void FirstHint::Start() {
  if (thrustSlider) thrustAtStart_ = thrustSlider->value();
}

double FirstHint::Measure() const {
  switch (hint) {
    case kDrive: return services::StorageService::Money()->Distance();
    case kTap: return services::StorageService::Prestige()->MoneyStolen();
    case kBuy: return services::StorageService::Money()->ButtonLevel();
    default: return 0;
  }
}

bool FirstHint::Achieved() const {
  const double now = Measure();
  switch (hint) {
    // The first kilometre; for a player who has driven it before the hints came back, one more.
    case kDrive: return now >= 1000 + (since_ >= 1000 ? since_ : 0);
    // A drag, not the ship setting its own value when the scene starts.
    case kThrust: return thrustSlider && std::abs(thrustSlider->value() - thrustAtStart_) >= 0.01f;
    case kResearch: return labMenu && labMenu->activeInHierarchy();
    case kTap:
    case kBuy: return now > since_;
    case kBoost: return services::StorageService::Stuff()->RewardActive();
    default: return false;
  }
}

bool FirstHint::Possible() const {
  if (hint == kDrive) return services::StorageService::Money()->Fuel() > 0;
  return !whileLive || (whileLive->interactable && whileLive->gameObject().activeInHierarchy());
}

void FirstHint::Update() {
  engine::GameObject& shown = LONGHAUL_WIRED(plate);
  // Done counts from when the hint was last to do (this scene, or since "Show hints" brought it
  // back), so a hint brought back asks for the step again rather than vanishing at once.
  if ((PlayerSettingsStore::Current().get().hintsDone & hint) != 0) {
    counting_ = false;
  } else if (!counting_) {
    counting_ = true;
    since_ = Measure();
    if (thrustSlider) thrustAtStart_ = thrustSlider->value();
  } else if (Achieved()) {
    MarkDone(hint);
  }
  const PlayerSettings& s = PlayerSettingsStore::Current().get();
  const bool show = s.showHints && (s.hintsDone & hint) == 0 && (s.hintsDone & after) == after && Possible() &&
                    (!hiddenWhileOn || !hiddenWhileOn->isOn());
  if (shown.activeSelf() != show) shown.SetActive(show);
}

void FirstHint::Dismiss() {
  MarkDone(hint);
  LONGHAUL_WIRED(plate).SetActive(false);
}

}  // namespace longhaul::core
