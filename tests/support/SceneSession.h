#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/TempFolder.h"
#include "tools/console/ConsoleSession.h"

namespace longhaul::testing {

// A folder under the system's temporary folder, removed with everything in it when the last
// owner goes.
struct TempFolder : engine::TempFolder {
  TempFolder() : engine::TempFolder("longhaul-test") {}
};

// Scene 0 driven in-process through the console's commands, so a scene test reads like a
// player's session. Helpers fail the running test (ADD_FAILURE) when a command is refused.
class SceneSession {
 public:
  struct Options {
    std::string dataDir;  // empty: a fresh temporary folder owned by the session
    // Restore points; empty: "state" beside the data in a temporary folder of the session's,
    // so no test ever touches a player's folders.
    std::string stateDir;
    std::optional<std::uint64_t> seed = 1;
    std::optional<std::string> clock = std::string("2026-12-18 08:15:20Z");
    std::string contentPath;  // empty: data/content.json
    bool developerTools = false;  // the F3 panel's cheats, as --debug builds them
  };

  SceneSession();
  explicit SceneSession(Options options);
  ~SceneSession();

  // One console command; the answer as the console gives it.
  nlohmann::ordered_json Run(const nlohmann::ordered_json& command);

  void Frames(long long n, float dt = 1.0f / 60.0f);
  nlohmann::ordered_json Get(const std::string& path);
  void Set(const std::string& path, const nlohmann::ordered_json& value);
  std::string Text(const std::string& path);
  nlohmann::ordered_json Control(const std::string& path);
  void Click(const std::string& path);
  void PointerDown(const std::string& path);
  void PointerUp(const std::string& path);
  void Toggle(const std::string& path, bool value);
  void Slider(const std::string& path, double value);
  void App(const std::string& event);
  void ClockAdvance(double seconds);
  std::vector<std::string> Log();
  nlohmann::ordered_json Tree();
  void Reload();
  // Closes the game as the player does; the session can then only be destroyed.
  void Quit();

  const std::string& dataDir() const { return dataDir_; }
  const std::string& stateDir() const { return stateDir_; }
  engine::Engine& engine() { return console_->engine(); }
  tools::ConsoleSession& console() { return *console_; }

 private:
  nlohmann::ordered_json Expect(const nlohmann::ordered_json& command);

  std::shared_ptr<TempFolder> ownedFolder_;
  std::shared_ptr<TempFolder> ownedState_;
  std::string dataDir_;
  std::string stateDir_;
  std::unique_ptr<tools::ConsoleSession> console_;
};

}  // namespace longhaul::testing
