#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

namespace longhaul::sync {

// What a save holds in the figures the replace card shows, so a device can tell two games apart
// before it fetches either text. Raw values: each client formats them in the player's notation.
// A value a damaged game left non-finite travels as JSON null and reads back as not-a-number.
struct SaveSummary {
  double roadMetres = 0;      // "road_metres": the distance the car has driven
  double money = 0;           // "money"
  double shipKilometres = 0;  // "ship_kilometres": the ship's distance
  int clickerLevel = 1;       // "clicker_level": counted from one, as players count

  // Decodes the text completely with the game's own reader; throws services::SaveTextError
  // saying why for a text the game would refuse.
  static SaveSummary Of(std::string_view saveText);

  nlohmann::json ToJson() const;
  // Throws ProtocolError (Messages.h) for a member missing or of the wrong type.
  static SaveSummary FromJson(const nlohmann::json& json);

  bool operator==(const SaveSummary&) const = default;
};

}  // namespace longhaul::sync
