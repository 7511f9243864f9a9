#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// Start-up against a content file a test has changed, for the checks that a malformed entry
// stops the game with its key named.
namespace longhaul::testing {

// data/content.json as it ships.
nlohmann::json ShippedContent();
// Builds and wakes scene 0 from this content (named "data/content.json" in messages) and
// returns the start-up message, or "" when the game starts.
std::string StartUpError(const nlohmann::json& content);

// One spoiled entry of the shipped content and the start-up message it must give: the entry at
// the JSON pointer is given the value, or removed when remove is set.
struct ContentFault {
  const char* pointer;
  nlohmann::json value;
  const char* message;  // a part of the message after "data/content.json: "
  bool remove = false;
};
// Checks that the shipped content starts, and that each fault stops start-up with its message,
// naming the file first.
void ExpectStartUpFaults(const std::vector<ContentFault>& faults);

}  // namespace longhaul::testing
