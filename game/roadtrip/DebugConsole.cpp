/*
 * Copies the stored goal progress and speed into two labels every frame, unconverted, so the
 * progress reads in metres rather than the kilometres RouteManager shows.
 */
#include "game/roadtrip/DebugConsole.h"

#include "engine/Text.h"
#include "game/core/NumberFormat.h"
#include "game/core/StorageService.h"

namespace longhaul::roadtrip {

void DebugConsole::Update() {
  engine::Text& goalLabel = LONGHAUL_WIRED(goalDistance);
  engine::Text& speedLabel = LONGHAUL_WIRED(speed);
  auto m = services::StorageService::Money();
  goalLabel.text = core::FormatGeneral(m->GoalDistance());
  speedLabel.text = core::FormatGeneral(m->Speed());
}

}  // namespace longhaul::roadtrip
