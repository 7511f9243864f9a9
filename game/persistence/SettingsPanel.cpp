/*
 * Toggles the wired panel, and for a reset looks up the confirm dialog before hiding it, so a
 * failed lookup leaves the panel open.
 */
#include "game/persistence/SettingsPanel.h"

#include "engine/GameObject.h"
#include "game/persistence/ConfirmDialog.h"

namespace longhaul::services {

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

}  // namespace longhaul::services
