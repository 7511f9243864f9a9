#pragma once

#include "engine/Component.h"

namespace longhaul::engine {
class GameObject;
}

namespace longhaul::ui {

// The settings panel of scene 0: opened from its button, it offers the reset of the game,
// which goes through the confirm dialog.
class SettingsPanel final : public engine::Component {
  LONGHAUL_COMPONENT(SettingsPanel)
 public:
  engine::GameObject* panel = nullptr;

  void Open();
  void Close();
  void AskReset();
};

}  // namespace longhaul::ui
