/*
 * Takes a save's figures out of its decoded records and carries them to and from JSON. Of
 * overwrites a default only when the record that holds the figure is present, so a save without
 * one still gets a summary. ToJson and FromJson use the same four keys and must change together.
 */
#include "sync/protocol/SaveSummary.h"

#include <cmath>
#include <limits>
#include <memory>

#include "engine/SizeOptimised.h"
#include "game/core/Models.h"
#include "game/persistence/SaveText.h"
#include "sync/protocol/Messages.h"

LONGHAUL_SIZE_OPTIMISED_BEGIN

namespace longhaul::sync {

namespace {

// The first record that is a T or derives from it, or nullptr; the result shares ownership with
// the list.
template <typename T>
std::shared_ptr<T> Find(const std::vector<std::shared_ptr<model::Record>>& records) {
  for (const auto& r : records)
    if (auto typed = std::dynamic_pointer_cast<T>(r)) return typed;
  return nullptr;
}

// Infinities become null as well as NaN, so an infinity comes back from NumberFrom as NaN.
nlohmann::json Number(double value) { return std::isfinite(value) ? nlohmann::json(value) : nlohmann::json(nullptr); }

// A missing key is an error while a null is a value, so a damaged figure can be told from an
// incomplete body.
double NumberFrom(const nlohmann::json& json, const char* key) {
  const auto it = json.find(key);
  if (it == json.end()) throw ProtocolError(std::string("the summary has no \"") + key + "\"");
  if (it->is_null()) return std::numeric_limits<double>::quiet_NaN();
  if (!it->is_number()) throw ProtocolError(std::string("the summary's \"") + key + "\" is not a number");
  return it->get<double>();
}

}  // namespace

SaveSummary SaveSummary::Of(std::string_view saveText) {
  const services::SaveText::Decoded decoded = services::SaveText::Decode(saveText);
  SaveSummary summary;
  if (auto money = Find<model::ModelMoney>(decoded.records)) {
    summary.roadMetres = money->Distance();
    summary.money = money->Money();
  }
  if (auto stuff = Find<model::ModelStuff>(decoded.records)) summary.shipKilometres = stuff->Distance();
  // The level table counts from its first row; players count from one.
  if (auto prestige = Find<model::ModelPrestige>(decoded.records))
    summary.clickerLevel = prestige->Level() == std::numeric_limits<std::int32_t>::max() ? prestige->Level() : prestige->Level() + 1;
  return summary;
}

nlohmann::json SaveSummary::ToJson() const {
  return {{"road_metres", Number(roadMetres)},
          {"money", Number(money)},
          {"ship_kilometres", Number(shipKilometres)},
          {"clicker_level", clickerLevel}};
}

SaveSummary SaveSummary::FromJson(const nlohmann::json& json) {
  if (!json.is_object()) throw ProtocolError("the summary is not an object");
  SaveSummary summary;
  summary.roadMetres = NumberFrom(json, "road_metres");
  summary.money = NumberFrom(json, "money");
  summary.shipKilometres = NumberFrom(json, "ship_kilometres");
  const auto level = json.find("clicker_level");
  // A level of 5.0 is refused too: the parser holds it as floating point, not as an integer.
  if (level == json.end() || !level->is_number_integer()) throw ProtocolError("the summary's \"clicker_level\" is not a whole number");
  const auto value = level->get<long long>();
  // Checked while still wide: 2147483648 is refused here instead of changing its value in the cast
  // to int.
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
    throw ProtocolError("the summary's \"clicker_level\" is out of range");
  summary.clickerLevel = static_cast<int>(value);
  return summary;
}

}  // namespace longhaul::sync

LONGHAUL_SIZE_OPTIMISED_END
