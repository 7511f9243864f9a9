#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/AllocationCount.h"
#include "bench/BenchScene.h"
#include "game/clicker/BuyModule.h"
#include "game/clicker/FinanceController.h"
#include "game/clicker/PrestigeController.h"
#include "game/core/StorageService.h"
#include "game/roadtrip/CarManager.h"

namespace {

using namespace longhaul;

constexpr float kFrame = 1.0f / 60.0f;

// The state every frame is measured in: the car under gas on a full tank with money in hand so
// every readout has a number to show, and the clicker idle.
void Drive(bench::BenchScene& scene) {
  scene.host.PointerDown("//GasPedal");
  auto money = services::StorageService::Money();
  money->SetMoney(12345678);
  for (int i = 0; i < 120; ++i) {
    scene.host.Frame(kFrame);
    money->SetFuel(10);
  }
}

// One frame of the whole scene, every component live.
void BM_SceneFrame(benchmark::State& state) {
  bench::BenchScene scene;
  Drive(scene);
  auto money = services::StorageService::Money();
  const std::uint64_t allocationsBefore = bench::AllocationCount();
  for (auto _ : state) {
    scene.host.Frame(kFrame);
    // Keep the tank from running dry so every frame does the full drive step.
    money->SetFuel(10);
  }
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(bench::AllocationCount() - allocationsBefore),
                                                benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SceneFrame);

// The floor of a frame: the texts its labels show, each formatted bare with snprintf from the
// values the frame reads, without the engine, the records or the rules around them.
struct FloorLabel {
  enum class Kind { Number, Suffixed, Time, Copy };
  Kind kind;
  std::string format;
  double value = 0;
  std::string text;  // the suffix of a suffixed amount, the caption of a copy
};

// The notation's text of an amount: the caller's decimals up to 1000, above a two-decimal
// mantissa and its suffix.
FloorLabel Amount(const std::string& prefix, double amount, int decimals) {
  static const char* const kSuffixes[] = {"", "K", "M", "B", "T", "Q", "AA", "BB", "CC", "DD", "EE"};
  if (amount <= 1000)
    return {FloorLabel::Kind::Number, prefix + "%." + std::to_string(decimals) + "f", amount, ""};
  const int group = static_cast<int>(std::floor(std::log10(amount) / 3));
  return {FloorLabel::Kind::Suffixed, prefix + "%.2f<size=80%%> %s</size>", amount / std::pow(10.0, 3 * group),
          kSuffixes[group < 11 ? group : 0]};
}

FloorLabel Number(std::string format, double value) { return {FloorLabel::Kind::Number, std::move(format), value, ""}; }

std::vector<FloorLabel> FrameLabels(bench::BenchScene& scene) {
  auto m = services::StorageService::Money();
  auto p = services::StorageService::Prestige();
  const double timeToGoal = services::StorageService::Stuff()->TimeToGoal();
  std::vector<FloorLabel> labels{
      // The car and its readouts.
      Number("%.0f", static_cast<double>(roadtrip::CarManager::instance->speed * 3.6f)),
      Number("%.1f<size=70%%>KM</size>", m->Distance() / 1000),
      Amount("$", m->Money(), 0),
      Number("%.1f L", static_cast<double>(m->Fuel())),
      Number("%.2f", m->GoalDistance()),
      {FloorLabel::Kind::Time, "%02lld:%02lld:%02lld:%02lld", std::isfinite(timeToGoal) ? timeToGoal : 0, ""},
      Number("%.1f<size=70%%>KM</size>", m->GoalDistance() / 1000),
      // The garage's figures.
      Number("%.1f\nkm/h", static_cast<double>(m->MaxSpeed() * 3.6f)),
      Number("$%.1f", m->CashForDistance()),
      Number("%.1f", static_cast<double>(m->Acceleration()) * 3.6),
      Number("%.1f", static_cast<double>(m->BrakeAccel()) * 3.6),
      Number("%.1f\nL", m->FuelVolume()),
      Number("%.1f\nL/km", m->FuelTake() * 1000),
      Number("$%.1f to full", m->FuelVolume() - static_cast<double>(m->Fuel())),
  };
  // The clicker, idle: its income, price, batch counts and prestige preview.
  if (const auto* finance = scene.Find<clicker::FinanceController>()) {
    labels.push_back(Amount("", finance->handMult * finance->amountToAdd * p->PrestigeMult(), 2));
    labels.push_back(Amount("$ ", finance->upgradeCost, 2));
  }
  if (const auto* buy = scene.Find<clicker::BuyModule>()) {
    labels.push_back(Number("x%.0f", buy->maxAvailableButton));
    labels.push_back(Number("x%.0f", buy->maxAvailableAss));
    labels.push_back({FloorLabel::Kind::Copy, "%s", 0, buy->namesForButton.at(0)});
  }
  if (const auto* prestige = scene.Find<clicker::PrestigeController>()) {
    labels.push_back(Amount("x", prestige->prestigeBonus, 3));
    labels.push_back(Number("%g", p->PrestigeMult()));
  }
  return labels;
}

void BM_SceneFrameFloorSnprintf(benchmark::State& state) {
  bench::BenchScene scene;
  Drive(scene);
  const std::vector<FloorLabel> labels = FrameLabels(scene);
  char buffer[128];
  for (auto _ : state) {
    for (const FloorLabel& label : labels) {
      const char* format = label.format.c_str();
      switch (label.kind) {
        case FloorLabel::Kind::Number:
          std::snprintf(buffer, sizeof buffer, format, label.value);
          break;
        case FloorLabel::Kind::Suffixed:
          std::snprintf(buffer, sizeof buffer, format, label.value, label.text.c_str());
          break;
        case FloorLabel::Kind::Copy:
          std::snprintf(buffer, sizeof buffer, format, label.text.c_str());
          break;
        case FloorLabel::Kind::Time: {
          const auto whole = static_cast<long long>(label.value);
          std::snprintf(buffer, sizeof buffer, format, whole / 86400, whole / 3600 % 24, whole / 60 % 60,
                        whole % 60);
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
