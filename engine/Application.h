#pragma once

#include <string>

namespace longhaul::engine {

struct Application {
  int targetFrameRate = -1;       // -1: the platform's default
  std::string persistentDataPath;  // set by the host before the scene loads
  // Where the game keeps what is not the save itself (restore points); empty: none are kept.
  // Never inside the persistent data folder, whose layout the save format fixes.
  std::string stateDataPath;
};

}  // namespace longhaul::engine
