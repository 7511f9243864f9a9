#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace longhaul::engine {
class Engine;
class FakeClock;
}  // namespace longhaul::engine

namespace longhaul::tools {

struct ConsoleOptions {
  std::string dataDir;                    // the persistent data folder, already resolved
  std::optional<std::uint64_t> seed;      // random numbers repeat for the same seed
  std::optional<std::string> clock;       // "YYYY-MM-DD HH:MM:SSZ"; default: the real time now
  std::string contentPath;                // the scene's content file
};

// The game without a window: scene 0 built headless and driven by JSON commands, one answer
// per command. The same class serves longhaul-console and the in-process scene tests.
class ConsoleSession {
 public:
  // Builds and wakes scene 0. Throws std::runtime_error (or scene::ContentError) with a message
  // for the player when the game cannot start.
  explicit ConsoleSession(const ConsoleOptions& options);
  ConsoleSession(const ConsoleSession&) = delete;
  ConsoleSession& operator=(const ConsoleSession&) = delete;
  // Closes the game as a quit does, unless that already happened.
  ~ConsoleSession();

  // Never throws: every problem becomes {"ok":false,"error":"..."}.
  nlohmann::ordered_json Execute(const nlohmann::ordered_json& command);
  nlohmann::ordered_json ExecuteLine(std::string_view line);

  // Sends the quit and tears the scene down, as closing the game does.
  void Quit();
  bool finished() const { return finished_; }
  engine::Engine& engine() { return *engine_; }

 private:
  nlohmann::ordered_json Dispatch(const nlohmann::ordered_json& command);
  nlohmann::ordered_json Frames(const nlohmann::ordered_json& command);
  nlohmann::ordered_json Get(const nlohmann::ordered_json& command);
  nlohmann::ordered_json Set(const nlohmann::ordered_json& command);
  nlohmann::ordered_json TextOf(const nlohmann::ordered_json& command);
  nlohmann::ordered_json ControlOf(const nlohmann::ordered_json& command);
  nlohmann::ordered_json Input(const std::string& name, const nlohmann::ordered_json& command);
  nlohmann::ordered_json App(const nlohmann::ordered_json& command);
  nlohmann::ordered_json ClockCommand(const nlohmann::ordered_json& command);
  nlohmann::ordered_json Tree();

  std::unique_ptr<engine::Engine> engine_;
  engine::FakeClock* clock_ = nullptr;
  bool finished_ = false;
};

}  // namespace longhaul::tools
