/*
 * Builds a self-contained game and drives it with bots in fixed time steps. The constructor checks
 * the options, starts the host in its temporary folder, picks the bots whose mode the scene holds
 * and records minute 0. Each frame then refreshes the session, lets every bot act, advances the
 * host and records any minute reached. The log and the voyager bot share the leap counter, so
 * leaps show up in the rows without a record behind them.
 */
#include "tools/sim/Simulation.h"

#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "engine/TempFolder.h"
#include "game/core/NumberFormat.h"
#include "host/GameHost.h"
#include "tools/sim/BotSession.h"
#include "tools/sim/ClickerBot.h"
#include "tools/sim/DriverBot.h"
#include "tools/sim/VoyagerBot.h"

namespace longhaul::sim {

// The run's own data folder: nothing of an earlier run or of the player's game is read, and
// nothing is left behind.
class Simulation::Folder : public engine::TempFolder {
 public:
  Folder() : engine::TempFolder("longhaul-sim") {}
};

namespace {

constexpr double kMaxHours = 24 * 365;

// Every run starts at the same moment, so the game's clock-dependent rules repeat too.
constexpr const char* kClockStart = "2026-12-18 08:15:20Z";

}  // namespace

Simulation::Simulation(SimulationOptions options)
    : options_(std::move(options)), log_([this] { return static_cast<double>(leaps_); }) {
  // Written as a negated comparison so that not-a-number is refused too, as it fails every
  // ordering test.
  if (!(options_.hours > 0) || options_.hours > kMaxHours)
    throw std::invalid_argument("--hours must be above 0 and at most " + core::FormatGeneral(kMaxHours));
  if (!(options_.dt > 0) || options_.dt > 1) throw std::invalid_argument("--dt must be above 0 and at most 1 second");
  const std::string& bot = options_.bot;
  if (bot != "driver" && bot != "voyager" && bot != "clicker" && bot != "all")
    throw std::invalid_argument("--bot must be driver, voyager, clicker or all, not \"" + bot + "\"");

  folder_ = std::make_unique<Folder>();
  host::HostOptions hostOptions;
  hostOptions.dataDir = folder_->path();
  hostOptions.seed = options_.seed;
  hostOptions.clockStart = kClockStart;
  hostOptions.contentPath = options_.contentPath;
  hostOptions.autosaveSeconds = options_.autosaveSeconds;
  // The host is built from the folder's path and the session from the host; members are destroyed
  // in reverse order, so the folder goes last of the three.
  host_ = std::make_unique<host::GameHost>(hostOptions);
  session_ = std::make_unique<BotSession>(*host_);

  auto want = [&](const char* name) { return bot == "all" || bot == name; };
  if (want("driver")) {
    if (DriverBot::Fits(*session_)) bots_.push_back(std::make_unique<DriverBot>());
    else missing_.emplace_back("driver");
  }
  if (want("voyager")) {
    if (VoyagerBot::Fits(*session_)) bots_.push_back(std::make_unique<VoyagerBot>(leaps_));
    else missing_.emplace_back("voyager");
  }
  if (want("clicker")) {
    if (ClickerBot::Fits(*session_)) bots_.push_back(std::make_unique<ClickerBot>());
    else missing_.emplace_back("clicker");
  }
  // With "all", one fitting bot is enough to go on; the others are just listed in missing_.
  if (bots_.empty()) throw std::runtime_error("the scene holds no mode for --bot " + bot);
  log_.Capture(0);
}

Simulation::~Simulation() = default;

std::vector<std::string> Simulation::playing() const {
  std::vector<std::string> names;
  for (const auto& bot : bots_) names.emplace_back(bot->name());
  return names;
}

void Simulation::Run(double seconds, const std::function<void(double)>& progress) {
  const double until = elapsed_ + seconds;
  const auto dt = static_cast<double>(options_.dt);
  while (elapsed_ < until) {
    session_->Refresh();
    for (const auto& bot : bots_) bot->Step(*session_, options_.dt);
    host_->Frame(options_.dt);
    // Time advances after the frame, so a row shows the state at the end of it: with dt 1, the
    // 60th frame brings elapsed_ to 60 and minute 1 is captured.
    elapsed_ += dt;
    ++frames_;
    while (elapsed_ >= static_cast<double>(nextMinute_) * 60) log_.Capture(nextMinute_++);
    if (progress && frames_ % 4096 == 0) progress(elapsed_);
  }
}

void Simulation::RunAll(const std::function<void(double, double)>& progress) {
  const double total = options_.hours * 3600;
  // Just the remainder is played: after Run(600) with hours 1, another 3000 seconds.
  Run(total - elapsed_, [&](double done) {
    if (progress) progress(done, total);
  });
  // Run reports on every 4096th frame only, so the end needs its own call.
  if (progress) progress(elapsed_, total);
}

std::string Simulation::Title() const {
  std::string bots;
  for (const std::string& name : playing()) bots += (bots.empty() ? "" : " + ") + name;
  return "Long Haul progress: " + bots + ", " + core::FormatGeneral(options_.hours) + " h of game time, dt " +
         core::FormatGeneral(options_.dt) + " s, seed " + std::to_string(options_.seed);
}

}  // namespace longhaul::sim
