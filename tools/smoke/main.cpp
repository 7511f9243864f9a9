// longhaul-smoke: starts the game headless, drives a little and prints what came of it. Built
// natively and for the browser from the same core, so the two outputs must be the same bytes:
// the random draws, the number texts and the save text that a seed and a fixed clock produce.

#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "engine/Random.h"
#include "game/core/NumberFormat.h"
#include "host/GameHost.h"

namespace {

void Drive(longhaul::host::GameHost& host) {
  host.PointerDown("Road/Pedals/GasPedal");
  for (int i = 0; i < 300; ++i) host.Frame(0.1f);
  host.PointerUp("Road/Pedals/GasPedal");
  for (int i = 0; i < 50; ++i) host.Frame(0.1f);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: longhaul-smoke DATA_FOLDER [CONTENT_FILE]\n");
    return 2;
  }
  try {
    longhaul::engine::Random random(42);
    std::string draws;
    for (int i = 0; i < 8; ++i) draws += std::to_string(random.Range(0, 1000)) + " ";
    for (int i = 0; i < 4; ++i) draws += longhaul::core::FormatGeneral(random.Range(-1000.0f, 2500.0f)) + " ";
    std::printf("draws: %s\n", draws.c_str());

    std::string powers;
    for (int e = -1074; e <= 1023; e += 7) powers += longhaul::core::FormatGeneral(std::ldexp(1.0, e)) + " ";
    for (int e = -149; e <= 127; e += 5) powers += longhaul::core::FormatGeneral(std::ldexp(1.0f, e)) + " ";
    std::printf("numbers: %s\n", powers.c_str());

    std::filesystem::create_directories(argv[1]);
    longhaul::host::HostOptions options;
    options.dataDir = argv[1];
    options.seed = 7;
    options.clockStart = "2026-12-18 08:15:20Z";
    if (argc == 3) options.contentPath = argv[2];
    longhaul::host::GameHost host(options);
    Drive(host);

    // A front's mistake is an exception that the host's caller catches; where exceptions are not
    // compiled in, this line is never printed.
    try {
      host.Click("No/Such/Object");
    } catch (const std::exception& e) {
      std::printf("refused: %s\n", e.what());
    }
    std::printf("save: %s\n", host.ExportSaveText().c_str());
    host.Quit();
    std::printf("smoke: ok\n");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "longhaul-smoke: %s\n", e.what());
    return 1;
  }
  return 0;
}
