#pragma once

#include <nlohmann/json.hpp>

namespace longhaul::host {

class GameHost;

// The sync command: {"cmd":"sync","op":"link|join|now|resolve|status|unlink",...}. The console
// waits for the server's answer; a window's script starts the operation and reads the outcome
// from the log or a later status.
nlohmann::ordered_json SyncCommand(GameHost& host, const nlohmann::ordered_json& command);

}  // namespace longhaul::host
