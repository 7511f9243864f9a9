#pragma once

#include <string>

namespace longhaul::engine {

struct Application {
  int targetFrameRate = -1;       // -1: the platform's default
  std::string persistentDataPath;  // set by the host before the scene loads
};

}  // namespace longhaul::engine
