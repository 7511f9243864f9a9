// longhaul-frame-bench: the headless frame (the host's update, with the gas held and both tanks
// kept full so every frame does the whole drive and flight), timed. Built natively and for node
// from the same core, so scripts/bench sets the browser's update beside the desktop's.
//   longhaul-frame-bench DATA_FOLDER FRAMES     prints the mean milliseconds of one frame

#include <chrono>
#include <cstdio>
#include <exception>
#include <string>

#include "game/core/StorageService.h"
#include "host/GameHost.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: longhaul-frame-bench DATA_FOLDER FRAMES\n");
    return 2;
  }
  const int frames = std::stoi(argv[2]);
  try {
    longhaul::host::HostOptions options;
    options.dataDir = argv[1];
    options.seed = 1;
    options.clockStart = "2026-12-18 08:15:20Z";
#ifdef __EMSCRIPTEN__
    options.contentPath = "/content.json";
#endif
    longhaul::host::GameHost host(options);
    host.Click("OfflineManager.HideOfflineMenu");
    host.PointerDown("//GasPedal");
    auto money = longhaul::services::StorageService::Money();
    auto ship = longhaul::services::StorageService::Stuff();
    auto frame = [&] {
      host.Frame(1.0f / 60.0f);
      money->SetFuel(10);
      if (ship->Fuel() < 100) ship->SetFuel(1000);
    };
    // Long enough for the WebAssembly engine to have compiled the hot code at its top tier.
    for (int i = 0; i < 20000; ++i) frame();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) frame();
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    std::printf("%.6f\n", took.count() / frames);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "longhaul-frame-bench: %s\n", e.what());
    return 1;
  }
  return 0;
}
