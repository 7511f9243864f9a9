/*
 * Each frame this shows the current bonus and the one a leap would give, and unlocks the leap
 * button by the voyage's distance. A press goes through AskLeap, which opens the confirm dialog
 * with the bonus to expect; the leap itself runs from there.
 */
#include "game/voyage/PrestigeHandler.h"

#include <string>

#include "engine/Button.h"
#include "engine/Text.h"
#include "game/core/LabelText.h"
#include "game/core/ModelInitializer.h"
#include "game/core/Notation.h"
#include "game/core/StorageService.h"
#include "game/ui/ConfirmDialog.h"

namespace longhaul::voyage {

namespace {
using core::Notation;
using services::ModelInitializer;
using services::StorageService;

// Bonuses are stored as factors, so 1.5 is written as 150 with a percent sign.
std::string Percent(double bonus) { return Notation::NotationMethod(bonus * 100, "F0") + "%"; }

// The line of the question that says what the leap keeps.
std::string KeptLine(double lifeTimeDistance) {
  return "Research bonus after the leap: " + Percent(ModelInitializer::LeapBonus(lifeTimeDistance));
}
}  // namespace

void PrestigeHandler::Update() {
  UpdateUI();
  CalculatePrestige();
  ButtonRestraint();
}

void PrestigeHandler::UpdateUI() {
  core::ShowNotation(LONGHAUL_WIRED(currentBonusText), StorageService::Stuff()->PrestigeBonus() * 100, "F0", "", "%");
  core::ShowNotation(LONGHAUL_WIRED(bonusAfterText), bonusAfter * 100, "F0", "", "%");
}

void PrestigeHandler::CalculatePrestige() {
  bonusAfter = ModelInitializer::LeapBonus(StorageService::Stuff()->LifeTimeDistance());
}

// The current voyage's distance decides, not the lifetime distance.
void PrestigeHandler::ButtonRestraint() {
  const double distance = StorageService::Stuff()->Distance();
  // The limit itself is still locked: at exactly 54,000,000 km the button stays off, as AskLeap
  // also refuses that distance.
  if (distance <= kLeapDistance) {
    LONGHAUL_WIRED(buttonPrestige).interactable = false;
    LONGHAUL_WIRED(buttonText).text = kLockedText;
  }
  if (distance > kLeapDistance) {
    LONGHAUL_WIRED(buttonPrestige).interactable = true;
    LONGHAUL_WIRED(buttonText).text = kLeapText;
  }
}

void PrestigeHandler::AskLeap() {
  // The button's state is a frame old when the press arrives.
  auto s = StorageService::Stuff();
  if (!(s->Distance() > kLeapDistance)) return;
  // The kept bonus is worked out afresh from the lifetime distance, not taken from bonusAfter,
  // which dates from the last Update.
  InScene(ui::ConfirmDialog::instance).AskPrestige(KeptLine(s->LifeTimeDistance()), "leap");
}

}  // namespace longhaul::voyage
