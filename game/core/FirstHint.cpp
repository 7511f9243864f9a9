#include "game/core/FirstHint.h"

#include <cmath>

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Slider.h"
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

bool FirstHint::Achieved() const {
  switch (hint) {
    case kDrive: return services::StorageService::Money()->Distance() >= 1000;
    // A drag, not the ship setting its own value when the scene starts.
    case kThrust: return thrustSlider && std::abs(thrustSlider->value() - thrustAtStart_) >= 0.01f;
    case kResearch: return labMenu && labMenu->activeInHierarchy();
    case kTap: return services::StorageService::Prestige()->MoneyStolen() > 0;
    case kBuy: return services::StorageService::Money()->ButtonLevel() > 0;
    case kBoost: return services::StorageService::Stuff()->RewardActive();
    default: return false;
  }
}

void FirstHint::Update() {
  engine::GameObject& shown = LONGHAUL_WIRED(plate);
  if ((PlayerSettingsStore::Current().get().hintsDone & hint) == 0 && Achieved()) MarkDone(hint);
  const PlayerSettings& s = PlayerSettingsStore::Current().get();
  const bool show = s.showHints && (s.hintsDone & hint) == 0 && (s.hintsDone & after) == after &&
                    (!whileLive || (whileLive->interactable && whileLive->gameObject().activeInHierarchy()));
  if (shown.activeSelf() != show) shown.SetActive(show);
}

void FirstHint::Dismiss() {
  MarkDone(hint);
  LONGHAUL_WIRED(plate).SetActive(false);
}

}  // namespace longhaul::core
