#pragma once

#include <string>

#include "engine/Component.h"

namespace longhaul::engine {
class Text;
}

namespace longhaul::roadtrip {

// The trip readouts: distance, money, fuel, progress and time to the current goal.
class CarBalanceManager final : public engine::Component {
  LONGHAUL_COMPONENT(CarBalanceManager)
 public:
  // Longest time shown; from here on (and for a time that is negative or not a number) the
  // readout shows dashes.
  static constexpr double kLongestShownSeconds = 2678400;  // 31 days
  static constexpr const char* kNoTimeText = " -- : -- : -- : -- ";

  void Start() override;
  void Update() override;

  // "dd:hh:mm:ss" in whole seconds, or the dashes text.
  static std::string ConvertFromDoubleToDDHHMM(double seconds);

  engine::Text* distanceText = nullptr;
  engine::Text* moneyText = nullptr;
  engine::Text* fuelText = nullptr;
  engine::Text* distanceGoalText = nullptr;
  engine::Text* timeText = nullptr;

 private:
  void UpdateUI();
  static void AppendDDHHMM(std::string& out, double seconds);
};

}  // namespace longhaul::roadtrip
