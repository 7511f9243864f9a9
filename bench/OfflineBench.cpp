#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench/BenchScene.h"
#include "game/core/StorageService.h"
#include "game/core/Utils.h"
#include "game/roadtrip/OfflineManager.h"
#include "game/roadtrip/RouteManager.h"

namespace {

using namespace longhaul;

// The longest absence the game credits, on a route of many short legs: the start of the scene
// walks every leg the car passed while away, so this is the slowest start a player can meet.
void BM_OfflinePassSevenDays10000Legs(benchmark::State& state) {
  bench::BenchScene scene;
  auto& route = *roadtrip::RouteManager::instance;
  route.Goals.clear();
  for (int i = 0; i < 10000; ++i) route.Goals.push_back({i, "Leg " + std::to_string(i), 100});
  auto& offline = *roadtrip::OfflineManager::instance;
  const auto left = scene.clock().UtcNow() - std::chrono::seconds{offline.kLongestAbsenceSeconds};
  auto money = services::StorageService::Money();
  for (auto _ : state) {
    // 30 m/s for seven days: 18,144 km, past the table's end and on through the repeated last leg.
    money->SetSpeed(30);
    money->SetFuel(1e6f);
    money->SetCurrentGoal(0);
    money->SetGoalDistance(0);
    services::StorageService::Offline()->SetFuelDistance(1e12);
    core::Utils::SetDateTime(left);
    offline.AddPassiveIncome();
  }
  if (money->CurrentGoal() < 10000) state.SkipWithError("the pass did not reach the table's end");
}
BENCHMARK(BM_OfflinePassSevenDays10000Legs);

// Its floor: the same distance walked through a bare table of the same 10,000 legs, a subtraction
// and a comparison per leg, without the records, the route or the start around them.
void BM_OfflineFloorWalkLegs(benchmark::State& state) {
  std::vector<double> legs(10000, 100);
  for (auto _ : state) {
    double left = 30.0 * 7 * 24 * 3600;
    std::size_t leg = 0;
    while (leg < legs.size() && left >= legs[leg]) left -= legs[leg++];
    benchmark::DoNotOptimize(left);
    benchmark::DoNotOptimize(leg);
  }
}
BENCHMARK(BM_OfflineFloorWalkLegs);

}  // namespace
