#pragma once

#include <optional>
#include <string>

namespace longhaul::engine {

// The persistent data folder of the desktop game: an explicit folder (--data-dir) first, then
// the environment variable LONGHAUL_DATA_DIR, then $XDG_DATA_HOME/longhaul, then
// ~/.local/share/longhaul. Throws std::runtime_error when none can be worked out.
std::string ResolveDataFolder(const std::optional<std::string>& explicitFolder);

// The state folder (restore points): --state-dir first, then LONGHAUL_STATE_DIR, then
// $XDG_STATE_HOME/longhaul, then ~/.local/state/longhaul. Throws std::runtime_error when none
// can be worked out.
std::string ResolveStateFolder(const std::optional<std::string>& explicitFolder);

}  // namespace longhaul::engine
