/*
 * Looks through a record's fields for values that would stay broken in play, and puts a finding
 * into words. Find walks the schema and applies three rules: NaN in a floating-point field or
 * array, an infinite balance, and a level below zero. Findings carry a NaN flag because callers
 * may treat those differently: SaveText::DecodeForImport lets them pass and refuses the rest.
 */
#include "game/persistence/ValueRanges.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/SizeOptimised.h"

LONGHAUL_SIZE_OPTIMISED_BEGIN


namespace longhaul::services {

namespace {

// The balances a player sees and spends. Other doubles (prices, multipliers) may grow to
// infinity by the rules themselves and are left to them.
bool IsBalance(std::string_view record, std::string_view field) {
  // Matched by record and field together, since names such as _fuel and _distance occur in more
  // than one record. A balance missing here may be infinite without being reported.
  static constexpr std::pair<std::string_view, std::string_view> kBalances[] = {
      {"ModelMoney", "_money"},        {"ModelMoney", "_lies"},         {"ModelMoney", "_fear"},
      {"ModelMoney", "_distance"},     {"ModelMoney", "_fuel"},         {"ModelStuff", "_distance"},
      {"ModelStuff", "_researchPoints"}, {"ModelStuff", "_lifeTimeDistance"}, {"ModelStuff", "_fuel"},
      {"ModelStuff", "_source"},       {"ModelPrestige", "_moneyStolen"}, {"ModelPrestige", "_liesLied"},
      {"ModelPrestige", "_fearProduced"}};
  return std::any_of(std::begin(kBalances), std::end(kBalances),
                     [&](const auto& b) { return b.first == record && b.second == field; });
}

// Every level counts from zero: a table's first row, or no upgrade bought.
bool IsLevel(std::string_view field) {
  // The length test also keeps size() - 5 from wrapping on short names.
  return field == "_level" || (field.size() > 6 && field.substr(field.size() - 5) == "Level");
}

std::string Shown(double v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  // Whole numbers lose their decimals, so -3.0 reads "-3" while -0.5 reads "-0.500000". The limit
  // keeps the cast within long long.
  if (v == std::floor(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
  return std::to_string(v);
}

}  // namespace

// Findings come in schema order, at most one per field, and point at the schema's own entries, so
// they must not outlive it.
std::vector<ValueRanges::OutOfRange> ValueRanges::Find(const model::Record& record) {
  std::vector<OutOfRange> found;
  const std::string_view recordName = record.Schema().recordName;
  for (const model::FieldInfo& field : record.Schema().fields) {
    const model::FieldValue value = field.get(record);
    double v = 0;
    if (const float* f = std::get_if<float>(&value)) v = *f;
    else if (const double* d = std::get_if<double>(&value)) v = *d;
    else if (const std::int32_t* i = std::get_if<std::int32_t>(&value)) v = *i;
    else if (const model::DoubleArray* array = std::get_if<model::DoubleArray>(&value)) {
      // A null array is passed over, and one finding stands for the whole array however many NaNs
      // it holds. Infinite elements are not reported.
      if (*array && std::any_of((*array)->begin(), (*array)->end(), [](double e) { return std::isnan(e); }))
        found.push_back({&field, "NaN", true});
      continue;
    } else {
      continue;
    }
    // A level of -Infinity is caught by the last test; a negative but finite balance passes all
    // three.
    if (std::isnan(v)) found.push_back({&field, "NaN", true});
    else if (std::isinf(v) && IsBalance(recordName, field.name)) found.push_back({&field, Shown(v), false});
    else if (v < 0 && IsLevel(field.name)) found.push_back({&field, Shown(v), false});
  }
  return found;
}

// The record must be the one Find was given: its name comes from the record, the field's from the
// finding, and nothing compares them.
std::string ValueRanges::Describe(const model::Record& record, const OutOfRange& found) {
  return std::string(record.Schema().recordName) + "." + std::string(found.field->name) + " is " + found.value;
}

}  // namespace longhaul::services

LONGHAUL_SIZE_OPTIMISED_END
