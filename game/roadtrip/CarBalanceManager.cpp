#include "game/roadtrip/CarBalanceManager.h"

#include <cmath>
#include <stdexcept>
#include <string_view>

#include "engine/Engine.h"
#include "engine/Text.h"
#include "game/core/LabelText.h"
#include "game/core/Notation.h"
#include "game/core/NumberFormat.h"
#include "game/core/StorageService.h"

namespace longhaul::roadtrip {

void CarBalanceManager::Start() {
  engine().log().Write(core::FormatGeneral(services::StorageService::Money()->GoalDistance()) +
                       " = This is Money.GoalDistance");
}

void CarBalanceManager::Update() { UpdateUI(); }

void CarBalanceManager::UpdateUI() {
  const auto& m = services::StorageService::Money();
  core::ShowFixed(LONGHAUL_WIRED(distanceText), m->Distance() / 1000, 1, "", "<size=70%>KM</size>");
  core::ShowNotation(LONGHAUL_WIRED(moneyText), m->Money(), "F0", "$");
  core::ShowFixed(LONGHAUL_WIRED(fuelText), static_cast<double>(m->Fuel()), 1, "", " L");
  core::ShowFixed(LONGHAUL_WIRED(distanceGoalText), m->GoalDistance(), 2);
  core::ShowWritten<&CarBalanceManager::AppendDDHHMM>(LONGHAUL_WIRED(timeText),
                                                      services::StorageService::Stuff()->TimeToGoal());
}

std::string CarBalanceManager::ConvertFromDoubleToDDHHMM(double seconds) {
  std::string text;
  AppendDDHHMM(text, seconds);
  return text;
}

void CarBalanceManager::AppendDDHHMM(std::string& out, double seconds) {
  // A standing car exactly at its goal divides zero by zero; a negative time means the goal is
  // already behind. Neither is a time the player can read.
  if (!(seconds >= 0) || seconds >= kLongestShownSeconds) {
    out += kNoTimeText;
    return;
  }
  const long long whole = static_cast<long long>(std::floor(seconds));
  // Under 31 days every part has two digits.
  const long long parts[] = {whole / 86400, whole / 3600 % 24, whole / 60 % 60, whole % 60};
  for (std::size_t i = 0; i < 4; ++i) {
    if (i > 0) out.push_back(':');
    out.push_back(static_cast<char>('0' + parts[i] / 10));
    out.push_back(static_cast<char>('0' + parts[i] % 10));
  }
}

}  // namespace longhaul::roadtrip
