/*
 * Shows and hides the settings panel; a reset request closes it first, then leaves the question to
 * the confirm dialog.
 */
#include "game/ui/SettingsPanel.h"

#include "engine/GameObject.h"
#include "game/ui/ConfirmDialog.h"

namespace longhaul::ui {

void SettingsPanel::Open() {
  LONGHAUL_WIRED(panel).SetActive(true);
}

void SettingsPanel::Close() {
  LONGHAUL_WIRED(panel).SetActive(false);
}

void SettingsPanel::AskReset() {
  ConfirmDialog& dialog = InScene(ConfirmDialog::instance);
  Close();
  dialog.AskReset();
}

}  // namespace longhaul::ui
