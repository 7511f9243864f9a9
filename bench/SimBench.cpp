#include <benchmark/benchmark.h>

#include <chrono>

#include "tools/sim/Simulation.h"

namespace {

using namespace longhaul;

// How much faster than real time the balance simulator plays, every bot at 60 frames a second:
// a designer's day of game time should take well under half a minute.
void BM_SimulatorAllBots(benchmark::State& state) {
  sim::SimulationOptions options;
  options.hours = 24 * 365;
  options.bot = "all";
  sim::Simulation simulation(options);
  simulation.Run(60);  // past the start, into the steady game
  constexpr double kGameSeconds = 60;
  double real = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    simulation.Run(kGameSeconds);
    real += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["speedup"] = static_cast<double>(state.iterations()) * kGameSeconds / real;
}
BENCHMARK(BM_SimulatorAllBots)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
