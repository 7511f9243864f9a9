#pragma once

#include <string>

#include <nlohmann/json.hpp>

// Start-up against a content file a test has changed, for the checks that a malformed entry
// stops the game with its key named.
namespace longhaul::testing {

// data/content.json as it ships.
nlohmann::json ShippedContent();
// Builds and wakes scene 0 from this content (named "data/content.json" in messages) and
// returns the start-up message, or "" when the game starts.
std::string StartUpError(const nlohmann::json& content);

}  // namespace longhaul::testing
