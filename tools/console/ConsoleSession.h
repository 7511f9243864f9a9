#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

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
};

// The game without a window: scene 0 driven by JSON commands over the GameHost, one answer per
// command. The same class serves longhaul-console and the in-process scene tests.
class ConsoleSession {
 public:
  using json = nlohmann::ordered_json;

  // One console command: its name, the line `help` prints, and what it does. A handler throws
  // to answer with an error; `needsScene` commands are refused once the game has quit or when
  // the scene failed to load.
  struct Command {
    std::string_view name;
    std::string_view help;
    bool needsScene;
    json (ConsoleSession::*run)(const json& command);
  };
  static const std::vector<Command>& Commands();

  // Builds and wakes scene 0. Throws std::runtime_error (or scene::ContentError) with a message
  // for the player when the game cannot start.
  explicit ConsoleSession(const ConsoleOptions& options);
  ConsoleSession(const ConsoleSession&) = delete;
  ConsoleSession& operator=(const ConsoleSession&) = delete;
  ~ConsoleSession();

  // Never throws: every problem becomes {"ok":false,"error":"..."}.
  json Execute(const json& command);
  json ExecuteLine(std::string_view line);

  // Sends the quit and tears the scene down, as closing the game does.
  void Quit() { host_.Quit(); }
  bool finished() const { return host_.finished(); }
  engine::Engine& engine() { return host_.engine(); }
  host::GameHost& host() { return host_; }

 private:
  json Help(const json& command);
  json Frames(const json& command);
  json Get(const json& command);
  json Set(const json& command);
  json TextOf(const json& command);
  json ControlOf(const json& command);
  json Click(const json& command);
  json PointerDown(const json& command);
  json PointerUp(const json& command);
  json ToggleCommand(const json& command);
  json SliderCommand(const json& command);
  json App(const json& command);
  json ClockCommand(const json& command);
  json LogCommand(const json& command);
  json Tree(const json& command);
  json Reload(const json& command);
  json Seed(const json& command);
  json AdCommand(const json& command);
  json ExportText(const json& command);
  json ImportText(const json& command);
  json Backups(const json& command);
  json RestoreCommand(const json& command);
  json Settings(const json& command);

  host::GameHost host_;
};

}  // namespace longhaul::tools
