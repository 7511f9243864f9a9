#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Published.h"
#include "game/roadtrip/RouteGoal.h"

namespace longhaul::engine {
class Text;
}

namespace longhaul::roadtrip {

// The legs of the journey: names the current goal, shows the kilometres and the time left to
// it, and moves on to the next goal once the car has passed it.
class RouteManager final : public engine::Component, public engine::Published<RouteManager> {
  LONGHAUL_COMPONENT(RouteManager)
 public:

  void Awake() override;
  void Start() override;
  void Update() override;

  // The row for a goal index. Past the end of the table the last leg repeats, so the journey
  // never runs out of road; a negative index (a save edited by hand) reads the first row.
  // Throws std::logic_error when the table is empty.
  const RouteGoal& Goal(long long index) const;

  engine::Text* GoalDistanceText = nullptr;
  engine::Text* GoalNameText = nullptr;
  std::vector<RouteGoal> Goals;

 private:
  void CheckForGoal();
  void SetTexts();
};

}  // namespace longhaul::roadtrip
