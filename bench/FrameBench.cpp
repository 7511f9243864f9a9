#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "bench/BenchScene.h"
#include "game/core/StorageService.h"
#include "game/roadtrip/CarManager.h"

namespace {

using namespace longhaul;

// Puts the scene into the state the frame is measured in: the car under gas on a full tank
// with some money in hand, so every readout has a number to show.
void Drive(bench::BenchScene& scene) {
  roadtrip::CarManager::instance->gasIsOn = true;
  auto money = services::StorageService::Money();
  money->SetMoney(12345678);
  for (int i = 0; i < 120; ++i) {
    scene.engine.Frame(1.0f / 60.0f);
    money->SetFuel(10);
  }
}

// One frame of the whole scene, every component live.
void BM_SceneFrame(benchmark::State& state) {
  bench::BenchScene scene;
  Drive(scene);
  auto money = services::StorageService::Money();
  for (auto _ : state) {
    scene.engine.Frame(1.0f / 60.0f);
    // Keep the tank from running dry so every frame does the full drive step.
    money->SetFuel(10);
  }
}
BENCHMARK(BM_SceneFrame);

// The floor of a frame: the texts its labels show, each formatted bare with snprintf from the
// values the frame reads, without the engine, the records or the rules around them.
struct FloorLabel {
  enum class Kind { Number, Suffixed, Time } kind;
  const char* format;
  double value;
  const char* suffix = "";
};

// The mantissa and suffix the game's notation shows for an amount above 1000.
FloorLabel Suffixed(const char* prefix, double amount) {
  static const char* const kSuffixes[] = {"", "K", "M", "B", "T", "Q", "AA", "BB", "CC", "DD", "EE"};
  if (amount <= 1000) return {FloorLabel::Kind::Number, prefix[0] ? "$%.0f" : "%.0f", amount};
  const int group = static_cast<int>(std::floor(std::log10(amount) / 3));
  return {FloorLabel::Kind::Suffixed, prefix[0] ? "$%.2f<size=80%%> %s</size>" : "%.2f<size=80%%> %s</size>",
          amount / std::pow(10.0, 3 * group), kSuffixes[group < 11 ? group : 0]};
}

std::vector<FloorLabel> RoadLabels() {
  auto m = services::StorageService::Money();
  const double speed = static_cast<double>(roadtrip::CarManager::instance->speed * 3.6f);
  const double timeToGoal = services::StorageService::Stuff()->TimeToGoal();
  using K = FloorLabel::Kind;
  return {
      // The car and its readouts.
      {K::Number, "%.0f", speed},
      {K::Number, "%.1f<size=70%%>KM</size>", m->Distance() / 1000},
      Suffixed("$", m->Money()),
      {K::Number, "%.1f L", static_cast<double>(m->Fuel())},
      {K::Number, "%.2f", m->GoalDistance()},
      {K::Time, "%02lld:%02lld:%02lld:%02lld", std::isfinite(timeToGoal) ? timeToGoal : 0},
      {K::Number, "%.1f<size=70%%>KM</size>", m->GoalDistance() / 1000},
      // The garage's figures.
      {K::Number, "%.1f\nkm/h", static_cast<double>(m->MaxSpeed() * 3.6f)},
      {K::Number, "$%.1f", m->CashForDistance()},
      {K::Number, "%.1f", static_cast<double>(m->Acceleration()) * 3.6},
      {K::Number, "%.1f", static_cast<double>(m->BrakeAccel()) * 3.6},
      {K::Number, "%.1f\nL", m->FuelVolume()},
      {K::Number, "%.1f\nL/km", m->FuelTake() * 1000},
      {K::Number, "$%.1f to full", m->FuelVolume() - static_cast<double>(m->Fuel())},
  };
}

void BM_SceneFrameFloorSnprintf(benchmark::State& state) {
  bench::BenchScene scene;
  Drive(scene);
  const std::vector<FloorLabel> labels = RoadLabels();
  char buffer[128];
  for (auto _ : state) {
    for (const FloorLabel& label : labels) {
      switch (label.kind) {
        case FloorLabel::Kind::Number:
          std::snprintf(buffer, sizeof buffer, label.format, label.value);
          break;
        case FloorLabel::Kind::Suffixed:
          std::snprintf(buffer, sizeof buffer, label.format, label.value, label.suffix);
          break;
        case FloorLabel::Kind::Time: {
          const auto whole = static_cast<long long>(label.value);
          std::snprintf(buffer, sizeof buffer, label.format, whole / 86400, whole / 3600 % 24,
                        whole / 60 % 60, whole % 60);
          break;
        }
      }
      benchmark::DoNotOptimize(buffer);
    }
  }
  state.counters["labels"] = static_cast<double>(labels.size());
}
BENCHMARK(BM_SceneFrameFloorSnprintf);

}  // namespace
