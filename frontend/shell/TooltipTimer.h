#pragma once

#include <map>
#include <optional>

#include "frontend/view/Painter.h"

namespace longhaul::frontend {

// When a tooltip may show, and where: the mouse resting in one spot for a moment, or a finger
// held still for half a second (a long press). Time comes from the frames, so scripted runs
// behave the same as a person.
class TooltipTimer {
 public:
  static constexpr float kHoverSeconds = 0.3f;
  static constexpr float kLongPressSeconds = 0.5f;
  // A pointer that wanders less than this (canvas units) is still resting.
  static constexpr float kSlop = 24;

  void MouseAt(std::optional<Point> at);
  void FingerDown(long long finger, Point at);
  void FingerMove(long long finger, Point at);
  void FingerUp(long long finger);
  void Advance(float dt);

  // Where the tooltip goes now: a long-pressing finger first, then the resting mouse.
  std::optional<Point> At() const;
  // The finger whose long press shows the tooltip; its lift must not count as a tap.
  std::optional<long long> LongPressFinger() const;

 private:
  struct Rest {
    Point anchor, at;
    float seconds = 0;
  };
  static void Move(Rest& rest, Point at);
  std::optional<Rest> mouse_;
  std::map<long long, Rest> fingers_;
};

}  // namespace longhaul::frontend
