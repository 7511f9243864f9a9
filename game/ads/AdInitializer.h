#pragma once

#include <string>

#include "engine/AdService.h"
#include "engine/Component.h"

namespace longhaul::engine {
class Log;
}

namespace longhaul::ads {

// Starts the ad service when the scene starts. The game identifier and the test-mode flag are
// settings the ad network issues, supplied by the scene's content.
class AdInitializer final : public engine::Component {
  LONGHAUL_COMPONENT(AdInitializer)
 public:
  void Start() override;

  // The answers to an initialise request, as every starter of the service logs them.
  static engine::AdInitializationCallbacks LoggingCallbacks(engine::Log& log);

  std::string gameId;
  bool testMode = false;
};

}  // namespace longhaul::ads
