#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchScene.h"
#include "engine/Clock.h"
#include "engine/Engine.h"
#include "game/core/StorageService.h"
#include "game/persistence/Config.h"
#include "game/persistence/DataController.h"
#include "game/persistence/SaveCodec.h"

namespace {

using namespace longhaul;
using services::Config;
using bench::BenchFolder;

// A game's five records as the store holds them after a start in an empty folder.
struct Session {
  BenchFolder folder;
  engine::Engine engine{std::make_unique<engine::FakeClock>(engine::UtcTime{})};
  Session() {
    services::StorageService::ClearForNewSession();
    engine.application().persistentDataPath = folder.path();
    services::DataController::Load();
  }
  ~Session() { services::StorageService::ClearForNewSession(); }

  std::vector<std::shared_ptr<model::Record>> Records() const {
    return {services::StorageService::Money(), services::StorageService::Prestige(),
            services::StorageService::Offline(), services::StorageService::Upgrades(),
            services::StorageService::Stuff()};
  }
};

void BM_EncodeFiveRecords(benchmark::State& state) {
  Session session;
  const auto records = session.Records();
  for (auto _ : state)
    for (const auto& record : records) {
      std::vector<std::uint8_t> bytes = services::SaveCodec::Encode(*record);
      benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_EncodeFiveRecords);

void BM_DecodeFiveRecords(benchmark::State& state) {
  Session session;
  std::vector<std::vector<std::uint8_t>> files;
  for (const auto& record : session.Records()) files.push_back(services::SaveCodec::Encode(*record));
  const auto& slots = Config::Slots();
  for (auto _ : state)
    for (std::size_t i = 0; i < files.size(); ++i) {
      auto decoded = services::SaveCodec::Decode(files[i], *slots[i].schema);
      benchmark::DoNotOptimize(decoded);
    }
}
BENCHMARK(BM_DecodeFiveRecords);

// The floor of both: the five files' bytes copied into new buffers, the least that making them
// or taking them in can cost.
void BM_CopyFiveFilesBytes(benchmark::State& state) {
  Session session;
  std::vector<std::vector<std::uint8_t>> files;
  for (const auto& record : session.Records()) files.push_back(services::SaveCodec::Encode(*record));
  for (auto _ : state)
    for (const auto& file : files) {
      std::vector<std::uint8_t> bytes(file);
      benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_CopyFiveFilesBytes);

// Everything a pause costs on the disk and everything a start reads back, against the least a
// save that survives a power cut can do: each file's bytes written to a new file, flushed to the
// disk and renamed over the old one, and the folder flushed once so the renames last. The disk
// is the noisiest part of a shared machine, so the two take turns within each iteration and the
// ratio is the median of the iterations' own.
void BM_SaveAndLoadBesideWriteFsyncRenameFsyncFolder(benchmark::State& state) {
  Session session;
  BenchFolder floorFolder;
  std::vector<std::vector<std::uint8_t>> files;
  for (const auto& record : session.Records()) files.push_back(services::SaveCodec::Encode(*record));
  std::vector<std::string> targets;
  for (const auto& slot : Config::Slots())
    targets.push_back(floorFolder.path() + "/" + std::string(slot.fileName));

  using Clock = std::chrono::steady_clock;
  std::vector<double> ratios;
  double figureSeconds = 0;
  double floorSeconds = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    if (!services::DataController::Save()) state.SkipWithError("the save failed");
    services::DataController::Load();
    const auto saved = Clock::now();
    for (std::size_t i = 0; i < files.size(); ++i) {
      const std::string temp = targets[i] + ".tmp";
      const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
      const bool ok = fd >= 0 &&
                      ::write(fd, files[i].data(), files[i].size()) == static_cast<ssize_t>(files[i].size()) &&
                      ::fsync(fd) == 0;
      if (fd >= 0) ::close(fd);
      if (!ok || ::rename(temp.c_str(), targets[i].c_str()) != 0) state.SkipWithError("a plain write failed");
    }
    const int folder = ::open(floorFolder.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0 || ::fsync(folder) != 0) state.SkipWithError("the folder could not be flushed");
    if (folder >= 0) ::close(folder);
    const auto written = Clock::now();
    const double figure = std::chrono::duration<double>(saved - start).count();
    const double floor = std::chrono::duration<double>(written - saved).count();
    figureSeconds += figure;
    floorSeconds += floor;
    if (floor > 0) ratios.push_back(figure / floor);
  }
  if (ratios.empty()) return;
  std::nth_element(ratios.begin(), ratios.begin() + static_cast<std::ptrdiff_t>(ratios.size() / 2), ratios.end());
  const auto n = static_cast<double>(state.iterations());
  state.counters["figure_s"] = figureSeconds / n;
  state.counters["floor_s"] = floorSeconds / n;
  state.counters["ratio"] = ratios[ratios.size() / 2];
}
BENCHMARK(BM_SaveAndLoadBesideWriteFsyncRenameFsyncFolder)->UseRealTime();

}  // namespace
