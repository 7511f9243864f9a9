#pragma once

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
// Throws std::invalid_argument naming the field when the JSON does not fit its type.
FieldValue FieldFromJson(const nlohmann::json& json, FieldType type, std::string_view fieldName);
// Field name -> value, in declaration order.
nlohmann::ordered_json RecordToJson(const Record& record);

}  // namespace longhaul::model
