/*
 * Requests ad service initialisation when the component starts, with callbacks that log success or
 * failure.
 */
#include "game/ads/AdInitializer.h"

#include "engine/Engine.h"
#include "game/ads/AdLogLines.h"

namespace longhaul::ads {

void AdInitializer::Start() { engine().ads().Initialize(*this, gameId, testMode, LoggingCallbacks(engine().log())); }

engine::AdInitializationCallbacks AdInitializer::LoggingCallbacks(engine::Log& log) {
  // Both callbacks hold the log by reference, so it must outlive the service's answer.
  return {[&log] { log.Write(InitializationCompleteLine()); },
          [&log](engine::AdInitializationError error, const std::string& message) {
            log.Write(InitializationFailedLine(error, message));
          }};
}

}  // namespace longhaul::ads
