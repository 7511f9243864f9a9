#pragma once

#include <string>
#include <string_view>

#include "engine/AdService.h"

// The log lines of the ad flow, shared by every component that starts the service or shows a
// rewarded advert, so each failure reads the same wherever it happened.
namespace longhaul::ads {

inline std::string InitializationCompleteLine() { return "Ad service initialization complete."; }

inline std::string InitializationFailedLine(engine::AdInitializationError error, const std::string& message) {
  return "Ad service initialization failed: " + std::string(engine::NameOf(error)) + " - " + message;
}

inline std::string LoadingLine(const std::string& adUnitId) { return "Loading Ad: " + adUnitId; }
inline std::string LoadedLine(const std::string& adUnitId) { return "Ad Loaded: " + adUnitId; }

inline std::string LoadFailedLine(const std::string& adUnitId, engine::AdLoadError error, const std::string& message) {
  return "Error loading Ad Unit " + adUnitId + ": " + std::string(engine::NameOf(error)) + " - " + message;
}

inline std::string ShowFailedLine(const std::string& adUnitId, engine::AdShowError error, const std::string& message) {
  return "Error showing Ad Unit " + adUnitId + ": " + std::string(engine::NameOf(error)) + " - " + message;
}

inline std::string RewardedCompletedLine() { return "Rewarded ad completed"; }

// The label of a watch button.
inline constexpr std::string_view kWatchText = "WATCH";
inline constexpr std::string_view kLoadingText = "LOADING...";

}  // namespace longhaul::ads
