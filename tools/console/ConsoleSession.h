#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/CommandTable.h"
#include "host/GameHost.h"

namespace longhaul::engine {
class Engine;
}  // namespace longhaul::engine

namespace longhaul::tools {

struct ConsoleOptions {
  std::string dataDir;                    // the persistent data folder, already resolved
  std::string stateDir;                   // restore points; empty: none are kept
  std::optional<std::uint64_t> seed;      // random numbers repeat for the same seed
  std::optional<std::string> clock;       // "YYYY-MM-DD HH:MM:SSZ"; default: the real time now
  std::string contentPath;                // the scene's content file; empty: the default one
  std::optional<int> autosaveSeconds;     // off unless asked
  // Sync between devices (see host::HostOptions); the console waits for the server's answers.
  std::function<std::unique_ptr<sync::Transport>()> makeSyncTransport;
  std::function<std::unique_ptr<sync::SyncStateStore>()> makeSyncStore;
  std::string syncDevice = "Console";
  std::string syncServer;
  bool developerTools = false;            // the F3 panel's cheats (--debug)
};

// The game without a window: scene 0 over a GameHost, driven by the host's command table, one
// JSON answer per command. The same class serves longhaul-console and the in-process scene tests.
class ConsoleSession {
 public:
  using json = nlohmann::ordered_json;
  using Command = host::CommandTable::Command;
  static const std::vector<Command>& Commands() { return host::CommandTable::HostCommands(); }

  // Builds and wakes scene 0. Throws std::runtime_error (or scene::ContentError) with a message
  // for the player when the game cannot start.
  explicit ConsoleSession(const ConsoleOptions& options);
  ConsoleSession(const ConsoleSession&) = delete;
  ConsoleSession& operator=(const ConsoleSession&) = delete;
  ~ConsoleSession();

  // Never throws: every problem becomes {"ok":false,"error":"..."}.
  json Execute(const json& command) { return host_.commands().Execute(command); }
  json ExecuteLine(std::string_view line) { return host_.commands().ExecuteLine(line); }

  // Sends the quit and tears the scene down, as closing the game does.
  void Quit() { host_.Quit(); }
  bool finished() const { return host_.finished(); }
  engine::Engine& engine() { return host_.engine(); }
  host::GameHost& host() { return host_; }

 private:
  host::GameHost host_;
};

}  // namespace longhaul::tools
