#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tools/sim/Bot.h"
#include "tools/sim/ProgressLog.h"

namespace longhaul::host {
class GameHost;
}

namespace longhaul::sim {

class BotSession;

struct SimulationOptions {
  double hours = 1;
  float dt = 0.0166667f;
  std::uint64_t seed = 1;
  // "driver", "voyager", "clicker" or "all".
  std::string bot = "all";
  std::string contentPath;  // empty: the game's default content
  std::optional<int> autosaveSeconds;  // off unless asked
};

// A game started in a fresh folder of its own on a fake clock, played by scripted players for a
// span of game time, its progress kept a row per game minute. The same options give the same
// rows, whatever the machine and however fast it runs.
class Simulation {
 public:
  // Throws std::invalid_argument for options that make no run (naming the option) and
  // std::runtime_error when the game cannot start or the scene holds no mode the bot plays.
  explicit Simulation(SimulationOptions options);
  ~Simulation();
  Simulation(const Simulation&) = delete;
  Simulation& operator=(const Simulation&) = delete;

  // Names of the bots playing, and of the asked-for ones whose mode the scene does not hold.
  std::vector<std::string> playing() const;
  const std::vector<std::string>& missing() const { return missing_; }

  // Runs frames until `seconds` more of game time have passed; progress hears the game time
  // done so far now and then.
  void Run(double seconds, const std::function<void(double done)>& progress = {});
  // The whole span of the options.
  void RunAll(const std::function<void(double done, double total)>& progress = {});

  double gameSeconds() const { return elapsed_; }
  long long frames() const { return frames_; }
  const ProgressLog& log() const { return log_; }
  // A title for the chart that says what was run.
  std::string Title() const;

 private:
  class Folder;

  SimulationOptions options_;
  std::unique_ptr<Folder> folder_;
  std::unique_ptr<host::GameHost> host_;
  std::unique_ptr<BotSession> session_;
  std::vector<std::unique_ptr<Bot>> bots_;
  std::vector<std::string> missing_;
  long long leaps_ = 0;
  ProgressLog log_;
  double elapsed_ = 0;
  long long frames_ = 0;
  long long nextMinute_ = 1;
};

}  // namespace longhaul::sim
