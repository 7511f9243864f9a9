#include "game/persistence/SettingsPanel.h"

#include <stdexcept>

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
  if (ConfirmDialog::instance == nullptr) throw std::logic_error("no ConfirmDialog in the scene");
  Close();
  ConfirmDialog::instance->AskReset();
}

}  // namespace longhaul::services
