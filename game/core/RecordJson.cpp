/*
 * Converts record fields to JSON and back, with the field's type choosing the form in both
 * directions. Values JSON has no number for travel as the strings "NaN", "Infinity" and
 * "-Infinity", and an absent text or array travels as null. Reading is strict: a value of the
 * wrong kind or out of range ends in one shared throw, whose message names the field, its type and
 * a shortened view of the JSON received.
 */
#include "game/core/RecordJson.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "game/core/NumberFormat.h"

namespace longhaul::model {

namespace {

// A whole value comes out without a point, so 5.0 is parsed as the JSON integer 5. Reading a real
// therefore has to accept integer numbers too.
template <class F>
nlohmann::json RealToJson(F v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  // Raw text keeps the exact shortest digits; a plain double conversion would print a float
  // with the widened double's digits.
  return nlohmann::json::parse(core::FormatRoundTrip(v));
}

// Never returns, which is why callers can end a case or a function with it and need no return
// value after it.
[[noreturn]] void Reject(std::string_view fieldName, FieldType type, const nlohmann::json& json,
                         std::string_view why = {}) {
  throw std::invalid_argument("field " + std::string(fieldName) + " takes " + FieldTypeName(type) +
                              ", not " + DescribeJson(json) + std::string(why));
}

// The three strings must match exactly, capitals included; any other text is rejected, even one
// that spells a number such as "1.5".
double RealFromJson(const nlohmann::json& json, FieldType type, std::string_view fieldName) {
  if (json.is_number()) return json.get<double>();
  if (json.is_string()) {
    const auto& s = json.get_ref<const std::string&>();
    if (s == "NaN") return std::numeric_limits<double>::quiet_NaN();
    if (s == "Infinity") return std::numeric_limits<double>::infinity();
    if (s == "-Infinity") return -std::numeric_limits<double>::infinity();
  }
  Reject(fieldName, type, json);
}

// Half a unit in the last place above the largest float: from here on a double rounds to infinity.
constexpr double kFloatOverflow = 3.4028235677973366e38;

float FloatFromJson(const nlohmann::json& json, FieldType type, std::string_view fieldName) {
  double v = 0;
  // Parse the float from the shortest double text the JSON reader kept: narrowing the nearest
  // double gives the nearest float for every text the console prints.
  if (json.is_number()) {
    v = json.get<double>();
  } else {
    v = RealFromJson(json, type, fieldName);
  }
  // Infinity itself passes, being a value a float can hold. The limit lies a little above the
  // largest float so that its printed form, 3.4028235e38, still reads back by rounding down to it.
  if (std::isfinite(v) && std::fabs(v) >= kFloatOverflow)
    Reject(fieldName, type, json, " (beyond the largest single-precision number, 3.4028235e38)");
  return static_cast<float>(v);
}

}  // namespace

nlohmann::json NumberToJson(double value) { return RealToJson(value); }
// Kept apart from the double overload so that 0.1f is written as 0.1 and not as
// 0.10000000149011612.
nlohmann::json NumberToJson(float value) { return RealToJson(value); }

nlohmann::json FieldToJson(const FieldValue& value) {
  switch (TypeOf(value)) {
    case FieldType::Float: return RealToJson(std::get<float>(value));
    case FieldType::Double: return RealToJson(std::get<double>(value));
    case FieldType::Int32: return std::get<std::int32_t>(value);
    case FieldType::Bool: return std::get<bool>(value);
    case FieldType::Text: {
      const auto& t = std::get<Text>(value);
      return t ? nlohmann::json(*t) : nlohmann::json(nullptr);
    }
    case FieldType::DoubleArray: {
      const auto& a = std::get<DoubleArray>(value);
      if (!a) return nullptr;
      nlohmann::json out = nlohmann::json::array();
      // Goes through the same conversion as a single field, so a non-finite element keeps its
      // string form.
      for (double d : *a) out.push_back(RealToJson(d));
      return out;
    }
  }
  return nullptr;
}

FieldValue FieldFromJson(const nlohmann::json& json, FieldType type, std::string_view fieldName) {
  switch (type) {
    case FieldType::Float: return FloatFromJson(json, type, fieldName);
    case FieldType::Double: return RealFromJson(json, type, fieldName);
    case FieldType::Int32: {
      // Read as unsigned first: a number above the signed 64-bit range would wrap to a negative
      // one that happens to fit.
      constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
      constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
      if (json.is_number_unsigned()) {
        const auto v = json.get<std::uint64_t>();
        if (v <= static_cast<std::uint64_t>(kMax)) return static_cast<std::int32_t>(v);
        Reject(fieldName, type, json, " (beyond the range -2147483648 to 2147483647)");
      }
      if (json.is_number_integer()) {
        const auto v = json.get<std::int64_t>();
        if (v >= kMin && v <= kMax) return static_cast<std::int32_t>(v);
        Reject(fieldName, type, json, " (beyond the range -2147483648 to 2147483647)");
      }
      // Also reached by numbers written with a point or an exponent: 2.0 is a floating-point
      // number to the JSON library and is refused here, whole or not.
      Reject(fieldName, type, json);
    }
    case FieldType::Bool:
      if (json.is_boolean()) return json.get<bool>();
      Reject(fieldName, type, json);
    case FieldType::Text:
      if (json.is_null()) return Text{};
      if (json.is_string()) return Text{json.get<std::string>()};
      Reject(fieldName, type, json);
    case FieldType::DoubleArray: {
      // Null gives no array at all, which stays distinct from the empty array that [] gives.
      if (json.is_null()) return DoubleArray{};
      if (!json.is_array()) Reject(fieldName, type, json);
      auto array = std::make_shared<std::vector<double>>();
      for (const auto& e : json) array->push_back(RealFromJson(e, type, fieldName));
      return array;
    }
  }
  Reject(fieldName, type, json);
}

std::string DescribeJson(const nlohmann::json& value) {
  constexpr std::size_t kLongest = 60;
  // Large or deeply nested values are only counted, which avoids writing out their whole text just
  // to cut it down.
  if (value.is_structured() && (NestsDeeperThan(value, 2) || value.size() > 16))
    return std::string(value.is_array() ? "a list of " : "an object of ") + std::to_string(value.size()) +
           " entries";
  // The replace handler matters because dump throws on invalid UTF-8 by default, which would hide
  // the error being described.
  std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  if (text.size() > kLongest) text = text.substr(0, kLongest - 3) + "...";
  return text;
}

// The ordered JSON type keeps the fields in schema order; the plain one would sort them by name.
nlohmann::ordered_json RecordToJson(const Record& record) {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  for (const FieldInfo& f : record.Schema().fields) out[std::string(f.name)] = FieldToJson(f.get(record));
  return out;
}

}  // namespace longhaul::model
