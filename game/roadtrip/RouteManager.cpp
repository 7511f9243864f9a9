/*
 * Follows the current leg through a goal index and a metre count that live in storage, not in the
 * component. Each frame first moves past a finished goal, then works out the remaining distance
 * and time from the result. OfflineManager looks up the same table through the published instance
 * and must settle before goals advance here.
 */
#include "game/roadtrip/RouteManager.h"

#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/Text.h"
#include "game/core/KeepNumber.h"
#include "game/core/LabelText.h"
#include "game/core/NumberFormat.h"
#include "game/core/StorageService.h"
#include "game/roadtrip/CarManager.h"
#include "game/roadtrip/OfflineManager.h"

namespace longhaul::roadtrip {

void RouteManager::Awake() { Publish(this); }

void RouteManager::Start() { SetTexts(); }

const RouteGoal& RouteManager::Goal(long long index) const {
  if (Goals.empty()) throw std::logic_error("RouteManager.Goals holds no goal");
  if (index < 0) return Goals.front();
  if (static_cast<unsigned long long>(index) >= Goals.size()) return Goals.back();
  return Goals[static_cast<std::size_t>(index)];
}

void RouteManager::Update() {
  CheckForGoal();
  const auto& money = services::StorageService::Money();
  const RouteGoal& goal = Goal(money->CurrentGoal());
  const double left = goal.distance - money->GoalDistance();
  core::ShowFixed(LONGHAUL_WIRED(GoalDistanceText), left / 1000, 1, "", "<size=70%>KM</size>");
  const float speed = CarManager::instance ? CarManager::instance->speed : 0.0f;
  const auto& stuff = services::StorageService::Stuff();
  // At a standstill this division gives infinity, or NaN with nothing left, so the stored time is
  // passed along with the new one.
  stuff->SetTimeToGoal(core::KeepNumber(stuff->TimeToGoal(), left / static_cast<double>(speed)));
}

void RouteManager::CheckForGoal() {
  // Until the offline pass has settled the goals passed during the absence, nothing moves on.
  if (!OfflineManager::instance || !OfflineManager::instance->updateCheck) return;
  auto money = services::StorageService::Money();
  const std::int32_t current = money->CurrentGoal();
  // Strictly greater: on a 5000 m leg, exactly 5000 stays and 5000.5 moves on. A NaN progress
  // stays too.
  if (!(money->GoalDistance() > Goal(current).distance)) return;
  // At the largest index, adding one would overflow the signed integer.
  if (current == std::numeric_limits<std::int32_t>::max()) return;
  // The metres beyond the goal are dropped.
  money->SetGoalDistance(0);
  money->SetCurrentGoal(current + 1);
  SetTexts();
}

void RouteManager::SetTexts() {
  LONGHAUL_WIRED(GoalNameText).text =
      Goal(services::StorageService::Money()->CurrentGoal()).name;
}

}  // namespace longhaul::roadtrip
