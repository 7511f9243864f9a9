#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace longhaul::host {

class GameHost;

// A command that cannot be carried out; its message becomes the error answer.
struct CommandError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Every command a front may send the game as JSON, one table for all of them: the host's own
// rows (frames, get, set, click, ...), which the console and the window's scripts share, and the
// rows a front end adds for what only it can do (tap where a control is drawn, press a key,
// drop a file). Each row carries the line `help` prints.
class CommandTable {
 public:
  using Json = nlohmann::ordered_json;

  // One of the host's commands. A handler throws to answer with an error; `needsScene`
  // commands are refused once the game has quit or when the scene failed to load.
  struct Command {
    std::string_view name;
    std::string_view help;
    bool needsScene;
    Json (*run)(GameHost& host, const Json& command);
  };
  static const std::vector<Command>& HostCommands();

  // A front end's own command.
  struct FrontCommand {
    std::string name;
    std::string help;
    bool needsScene = false;
    std::function<Json(const Json& command)> run;
  };

  explicit CommandTable(GameHost& host);
  CommandTable(const CommandTable&) = delete;
  CommandTable& operator=(const CommandTable&) = delete;

  // Adds a front end's row after the host's; a name that is already taken is refused
  // (std::invalid_argument), so a front never hides a host command by accident.
  void Add(FrontCommand command);

  // Never throws: every problem becomes {"ok":false,"error":"..."}.
  Json Execute(const Json& command);
  Json ExecuteLine(std::string_view line);

  // Every row's help line, the host's first.
  std::vector<std::string> HelpLines() const;

 private:
  GameHost& host_;
  std::vector<FrontCommand> front_;
};

}  // namespace longhaul::host
