/*
 * Turns the lifetime money total into a prestige multiplier, cached for the per-frame labels and
 * button state but worked out afresh when the prestige is asked for.
 */
#include "game/clicker/PrestigeController.h"

#include <cmath>
#include <string>

#include "engine/Button.h"
#include "engine/Text.h"
#include "game/core/LabelText.h"
#include "game/core/Notation.h"
#include "game/core/NumberFormat.h"
#include "game/core/StorageService.h"
#include "game/ui/ConfirmDialog.h"

namespace longhaul::clicker {

// The fourth root of the total in units of 100000: 100000 gives 1, and 1600000 gives 2.
double PrestigeController::PrestigeBonusFor(double moneyStolen) { return std::pow(moneyStolen / 100000, 0.25); }

void PrestigeController::Update() {
  const auto& p = services::StorageService::Prestige();
  const double stolen = p->MoneyStolen();
  // A NaN total never equals itself, so it is worked out again each frame.
  if (!bonusKnown_ || !(stolen == bonusFrom_)) {
    prestigeBonus = PrestigeBonusFor(stolen);
    bonusFrom_ = stolen;
    bonusKnown_ = true;
  }
  core::ShowNotation(LONGHAUL_WIRED(prestigeText), prestigeBonus, "F3", "x");
  core::ShowWritten<&core::AppendGeneral>(LONGHAUL_WIRED(globalValueText), p->PrestigeMult());
  LONGHAUL_WIRED(prestigeButton).interactable = prestigeBonus >= p->PrestigeMult();
}

void PrestigeController::AskPrestige() {
  // The button's flag is from the last frame; the question is asked on today's totals.
  auto p = services::StorageService::Prestige();
  const double bonus = PrestigeBonusFor(p->MoneyStolen());
  // Written as a negation so that a NaN on either side also returns without opening the dialog.
  if (!(bonus >= p->PrestigeMult())) return;
  InScene(ui::ConfirmDialog::instance).AskPrestige(kPreviewCaption + core::Notation::NotationMethod(bonus, "F3"));
}

}  // namespace longhaul::clicker
