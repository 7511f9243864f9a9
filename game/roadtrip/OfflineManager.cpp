#include "game/roadtrip/OfflineManager.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Text.h"
#include "game/core/KeepNumber.h"
#include "game/core/NumberFormat.h"
#include "game/core/StorageService.h"
#include "game/core/TimestampText.h"
#include "game/core/Utils.h"
#include "game/roadtrip/CarManager.h"
#include "game/roadtrip/RouteManager.h"

namespace longhaul::roadtrip {

void OfflineManager::Awake() { Publish(this); }

void OfflineManager::Start() {
  AddPassiveIncome();
  ShowOfflineIncome();
}

int OfflineManager::SecondsAway() {
  const engine::UtcTime now = engine().clock().UtcNow();
  // Whole seconds on both sides: the stored time has no fraction, so this is the difference
  // truncated toward zero, and it cannot overflow however far apart the two times are.
  const auto since = [&](engine::UtcTime left) {
    return (std::chrono::floor<std::chrono::seconds>(now) - std::chrono::floor<std::chrono::seconds>(left)).count();
  };
  long long seconds = 0;
  try {
    seconds = since(core::Utils::GetDateTime(now));
  } catch (const core::TimestampOutOfSpanError& e) {
    // A real date, only beyond what the clock holds: any date that far back is more than seven
    // days ago, and any that far ahead is in the future.
    seconds = since(e.nearest);
    engine().log().Write(std::string("Offline: ") + e.what() + "; counted from " +
                         core::FormatUniversalSortable(e.nearest));
  } catch (const core::TimestampFormatError& e) {
    engine().log().Write(std::string("Offline: the stored time could not be read (") + e.what() +
                         "), counted as no time away");
  }
  // Clamped before it is narrowed, so a timestamp decades old counts as seven days rather than
  // as a number that does not fit.
  return static_cast<int>(std::clamp<long long>(seconds, 0, kLongestAbsenceSeconds));
}

double OfflineManager::CalculateIncome(double distance) {
  const double s = services::StorageService::Money()->MoneyDistance() + distance;
  const double k = std::trunc(s / 1000);
  leftover = s - k * 1000;
  return k;
}

void OfflineManager::AddPassiveIncome() {
  // However the pass ends, the live goal check must not wait for it forever.
  struct Settled {
    bool& flag;
    ~Settled() { flag = true; }
  } settled{updateCheck};

  ranDry_ = false;
  const int t = SecondsAway();
  engine().log().Write(core::FormatGeneral(static_cast<std::int64_t>(t)));
  engine().log().Write(services::StorageService::Offline()->DateTime().value_or(""));

  auto money = services::StorageService::Money();
  const double fuelDistance = services::StorageService::Offline()->FuelDistance();
  const float fuelPerM = CarManager::instance ? CarManager::instance->fuelPerM : 0.0f;
  const float savedSpeed = money->Speed();
  _offlineDistance = static_cast<double>(savedSpeed * static_cast<float>(t));

  double driven = 0;
  // Only an edited or damaged save holds a speed or a fuel range that gives no such distance.
  // Neither of the two cases below would hold for a NaN (it compares false both ways), and
  // taking the dry tank for it would empty a full one, so the car counts as having stood still.
  if (!(_offlineDistance >= 0 && fuelDistance >= 0)) {
    engine().log().Write("Offline: the saved speed " + core::FormatGeneral(savedSpeed) + " or fuel range " +
                         core::FormatGeneral(fuelDistance) +
                         " gives no distance the car can drive; it counts as standing still");
    _offlineDistance = 0;
  } else if (fuelDistance >= _offlineDistance) {
    money->SetFuel(money->Fuel() - savedSpeed * static_cast<float>(t) * fuelPerM);
    driven = _offlineDistance;
  } else {
    // The tank ran dry on the way: the car stands where the fuel ran out.
    money->SetFuel(0);
    ranDry_ = true;
    if (CarManager::instance) CarManager::instance->speed = 0;
    money->SetSpeed(0);
    driven = fuelDistance;
  }
  money->SetDistance(money->Distance() + driven);
  // A car that has never moved: a new game, or one just reset.
  newGame_ = money->Distance() == 0;
  offlineDistanceToShow = driven;
  const double k = CalculateIncome(driven);
  offlineMoney = k * money->CashForDistance();
  money->SetMoney(core::KeepNumber(money->Money(), money->Money() + k * money->CashForDistance()));
  money->SetMoneyDistance(leftover);
  _offlineDistancePlus = driven + money->GoalDistance();

  PassGoals();
}

void OfflineManager::PassGoals() {
  auto money = services::StorageService::Money();
  if (!RouteManager::instance) {
    money->SetGoalDistance(_offlineDistancePlus);
    return;
  }
  const RouteManager& route = *RouteManager::instance;
  if (!std::isfinite(_offlineDistancePlus)) {
    engine().log().Write("Offline: the route progress is not a number; the goals stay as they were");
    return;
  }
  if (_offlineDistancePlus < route.Goal(money->CurrentGoal()).distance) {
    money->SetGoalDistance(_offlineDistancePlus);
    return;
  }
  // Here a progress equal to the goal's distance passes it, and the overshoot of each goal
  // carries into the next.
  constexpr double kLegsOneByOne = 100000;
  constexpr std::int32_t kLastIndex = std::numeric_limits<std::int32_t>::max();
  const auto lastRow = static_cast<long long>(route.Goals.size()) - 1;
  long long current = money->CurrentGoal();
  double plus = _offlineDistancePlus;
  while (current < kLastIndex && plus >= route.Goal(current).distance) {
    const double leg = route.Goal(current).distance;
    if (current >= lastRow && plus / leg > kLegsOneByOne) {
      // Past the table's end the last leg repeats. A long absence on a short final leg would be
      // millions of legs: count them in one go (fmod is exact) so the start cannot stall.
      const double remainder = std::fmod(plus, leg);
      const double legs = std::round((plus - remainder) / leg);
      const double room = static_cast<double>(kLastIndex - current);
      current = legs >= room ? kLastIndex : current + static_cast<long long>(legs);
      plus = remainder;
      break;
    }
    plus -= leg;
    ++current;
  }
  money->SetCurrentGoal(static_cast<std::int32_t>(current));
  money->SetGoalDistance(0);
  money->SetGoalDistance(plus);
}

void OfflineManager::ShowOfflineIncome() {
  LONGHAUL_WIRED(offlineMenu).SetActive(true);
  LONGHAUL_WIRED(offlineText).text = "While you were offline you drove\n<size=100>" +
                      core::FormatFixed(offlineDistanceToShow, 0) +
                      "</size>m\nand earned\n<size=100>$</size><size=100>" +
                      core::FormatFixed(offlineMoney, 0) + "</size>";
  if (offlineHintText) offlineHintText->text = newGame_ ? kNewGameHint : ranDry_ ? kRanDryHint : "";
}

void OfflineManager::HideOfflineMenu() {
  LONGHAUL_WIRED(offlineMenu).SetActive(false);
}

}  // namespace longhaul::roadtrip
