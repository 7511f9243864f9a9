#include "game/roadtrip/DebugConsole.h"

#include "engine/Text.h"
#include "game/core/NumberFormat.h"
#include "game/core/StorageService.h"

namespace longhaul::roadtrip {

void DebugConsole::Update() {
  engine::Text& goalLabel = Wired(goalDistance, "goalDistance");
  engine::Text& speedLabel = Wired(speed, "speed");
  auto m = services::StorageService::Money();
  goalLabel.text = core::FormatGeneral(m->GoalDistance());
  speedLabel.text = core::FormatGeneral(m->Speed());
}

}  // namespace longhaul::roadtrip
