#include "game/roadtrip/DebugConsole.h"

#include <stdexcept>

#include "engine/Text.h"
#include "game/core/NumberFormat.h"
#include "game/core/StorageService.h"

namespace longhaul::roadtrip {

void DebugConsole::Update() {
  if (!goalDistance) throw std::logic_error("DebugConsole.goalDistance is not wired");
  if (!speed) throw std::logic_error("DebugConsole.speed is not wired");
  auto m = services::StorageService::Money();
  goalDistance->text = core::FormatGeneral(m->GoalDistance());
  speed->text = core::FormatGeneral(m->Speed());
}

}  // namespace longhaul::roadtrip
