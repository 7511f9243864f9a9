#pragma once

#include "engine/Component.h"

namespace longhaul::engine {
class Text;
}

namespace longhaul::roadtrip {

// The raw goal progress and recorded speed, for the hidden debug panel.
class DebugConsole final : public engine::Component {
  LONGHAUL_COMPONENT(DebugConsole)
 public:
  void Update() override;

  engine::Text* goalDistance = nullptr;
  engine::Text* speed = nullptr;
};

}  // namespace longhaul::roadtrip
