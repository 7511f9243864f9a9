#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/core/Record.h"

namespace longhaul::model {

// The JSON form of record fields, shared by the console and the save tool: floats and doubles
// as the shortest text that reads back as the same value (non-finite ones as the strings "NaN",
// "Infinity", "-Infinity"), the array as a JSON array or null, the text as a string or null.
nlohmann::json FieldToJson(const FieldValue& value);
// A lone number in the same form as a field value.
nlohmann::json NumberToJson(double value);
nlohmann::json NumberToJson(float value);
// Throws std::invalid_argument naming the field when the JSON does not fit its type: also for a
// whole number outside the field's range, and for a number too large for a single-precision
// field, rather than storing what it would wrap or overflow to.
FieldValue FieldFromJson(const nlohmann::json& json, FieldType type, std::string_view fieldName);
// Field name -> value, in declaration order.
nlohmann::ordered_json RecordToJson(const Record& record);

// How deeply the JSON that the console and the save tool take in may nest. Copying, printing or
// comparing a value recurses once per level, so a value nested thousands deep would end the
// process; the deepest that either of them needs is three.
inline constexpr std::size_t kMaxJsonDepth = 32;

// Whether value nests arrays and objects deeper than limit, found without recursion.
template <class Json>
bool NestsDeeperThan(const Json& value, std::size_t limit) {
  std::vector<std::pair<const Json*, std::size_t>> pending{{&value, 0}};
  while (!pending.empty()) {
    const auto [v, depth] = pending.back();
    pending.pop_back();
    if (!v->is_structured()) continue;
    if (depth >= limit) return true;
    for (const auto& child : *v) pending.emplace_back(&child, depth + 1);
  }
  return false;
}

// A short text of a value for an error message: small values as JSON, large or deep ones by
// their kind and size, so a message never grows with what it quotes.
std::string DescribeJson(const nlohmann::json& value);

}  // namespace longhaul::model
