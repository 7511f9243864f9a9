#include <benchmark/benchmark.h>

#include <memory>

#include "engine/Clock.h"
#include "engine/Engine.h"
#include "game/core/StorageService.h"
#include "game/roadtrip/CarManager.h"
#include "scene/Content.h"
#include "scene/SceneZero.h"

namespace {

using namespace longhaul;

// One frame of the whole scene with the gas held: the car's drive step is the per-frame work
// that every frame of the game pays, so a frame must stay far below 1/60 s.
void BM_SceneFrameWithGasHeld(benchmark::State& state) {
  services::StorageService::ClearForNewSession();
  engine::Engine engine(std::make_unique<engine::FakeClock>(engine::UtcTime{}));
  const scene::Content content = scene::Content::Load(scene::DefaultContentPath());
  scene::RegisterScenes(engine, content);
  engine.LoadSceneNow(0);
  engine.Frame(0);
  roadtrip::CarManager::instance->gasIsOn = true;
  for (auto _ : state) {
    engine.Frame(1.0f / 60.0f);
    // Keep the tank from running dry so every frame does the full drive step.
    services::StorageService::Money()->SetFuel(10);
  }
}
BENCHMARK(BM_SceneFrameWithGasHeld);

}  // namespace
