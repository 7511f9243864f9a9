/*
 * Turns pointer positions and frame time into a place for a tooltip. Each pointer keeps a count of
 * how long it has rested near its anchor. Advance adds to the counts, and At compares them with
 * the thresholds.
 */
#include "frontend/shell/TooltipTimer.h"

#include <cmath>

namespace longhaul::frontend {

void TooltipTimer::Move(Rest& rest, Point at) {
  rest.at = at;
  // Measured from the anchor, not the last position, so slow drift adds up: with steps of 10 units
  // the third restarts the count (30 > 24).
  if (std::hypot(at.x - rest.anchor.x, at.y - rest.anchor.y) > kSlop) {
    rest.anchor = at;
    rest.seconds = 0;
  }
}

void TooltipTimer::MouseAt(std::optional<Point> at) {
  if (!at) {
    mouse_.reset();
    return;
  }
  if (!mouse_) mouse_ = Rest{*at, *at, 0};
  else Move(*mouse_, *at);
}

void TooltipTimer::FingerDown(long long finger, Point at) { fingers_[finger] = Rest{at, at, 0}; }

void TooltipTimer::FingerMove(long long finger, Point at) {
  if (auto it = fingers_.find(finger); it != fingers_.end()) Move(it->second, at);
}

void TooltipTimer::FingerUp(long long finger) { fingers_.erase(finger); }

void TooltipTimer::Advance(float dt) {
  // The negated test rejects NaN as well as zero and negative steps.
  if (!(dt > 0) || !std::isfinite(dt)) return;
  if (mouse_) mouse_->seconds += dt;
  for (auto& [finger, rest] : fingers_) rest.seconds += dt;
}

std::optional<long long> TooltipTimer::LongPressFinger() const {
  // The map is ordered, so of several long presses the lowest id wins.
  for (const auto& [finger, rest] : fingers_)
    if (rest.seconds >= kLongPressSeconds) return finger;
  return std::nullopt;
}

std::optional<Point> TooltipTimer::At() const {
  if (auto finger = LongPressFinger()) return fingers_.at(*finger).at;
  // A finger on the glass hides the mouse's tooltip: the player is touching, not pointing.
  if (mouse_ && fingers_.empty() && mouse_->seconds >= kHoverSeconds) return mouse_->at;
  return std::nullopt;
}

}  // namespace longhaul::frontend
