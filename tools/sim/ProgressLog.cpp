/*
 * Samples a fixed set of game values into rows and writes them out as CSV. Each column pairs a
 * header with a reader; Capture calls the readers in column order, so a value's position in a row
 * is the position of its column. IndexOf gives that position to callers who know only the header.
 */
#include "tools/sim/ProgressLog.h"

#include <memory>
#include <stdexcept>

#include "game/core/NumberFormat.h"

namespace longhaul::sim {

namespace {

// The lambda shares ownership of the field, so the field lives as long as any copy of the reader
// and all copies read through the same one.
std::function<double()> Field(const char* address) {
  auto field = std::make_shared<RecordField>(address);
  return [field] { return field->Read(); };
}

}  // namespace

ProgressLog::ProgressLog(std::function<double()> leaps) {
  // This order sets both the CSV columns and the layout of each row, so it must not change once
  // rows are captured.
  columns_ = {
      {"money", Field("ModelMoney._money")},
      {"road_distance_m", Field("ModelMoney._distance")},
      {"route_goal", Field("ModelMoney._currentGoal")},
      {"garage_money_per_km", Field("ModelUpgrades._distanceMoneyLevel")},
      {"garage_top_speed", Field("ModelUpgrades._maxSpeedLevel")},
      {"garage_acceleration", Field("ModelUpgrades._accelerationLevel")},
      {"garage_brakes", Field("ModelUpgrades._brakeLevel")},
      {"garage_tank", Field("ModelUpgrades._fuelVolumeLevel")},
      {"garage_fuel_economy", Field("ModelUpgrades._fuelEconomyLevel")},
      {"ship_distance_km", Field("ModelStuff._distance")},
      {"research_points", Field("ModelStuff._researchPoints")},
      {"lab_engine", Field("ModelStuff._engineLevel")},
      {"lab_gather", Field("ModelStuff._gatherLevel")},
      {"lab_fuel", Field("ModelStuff._fuelLevel")},
      {"lab_science", Field("ModelStuff._scienceLevel")},
      {"lab_new_engine", Field("ModelStuff._newEngineLevel")},
      {"chapter", Field("ModelStuff._bigGoal")},
      {"leaps", std::move(leaps)},
      {"clicker_level", Field("ModelPrestige._level")},
      {"prestige_multiplier", Field("ModelPrestige._prestigeMult")},
  };
}

// Reads the values as they are at the call. Minutes should rise from call to call, because the
// chart takes the last row as the end of the run.
void ProgressLog::Capture(long long minute) {
  Row row{minute, {}};
  row.values.reserve(columns_.size());
  for (const Column& column : columns_) row.values.push_back(column.read());
  rows_.push_back(std::move(row));
}

std::size_t ProgressLog::IndexOf(const std::string& header) const {
  for (std::size_t i = 0; i < columns_.size(); ++i)
    if (columns_[i].header == header) return i;
  throw std::out_of_range("no progress column " + header);
}

// Headers are written without quoting, so they must not contain commas or line breaks. An empty
// log gives the header line alone.
std::string ProgressLog::Csv() const {
  std::string out = "minute";
  for (const Column& column : columns_) out += "," + column.header;
  out += "\n";
  for (const Row& row : rows_) {
    out += std::to_string(row.minute);
    for (const double value : row.values) {
      out += ",";
      out += core::FormatRoundTrip(value);
    }
    out += "\n";
  }
  return out;
}

}  // namespace longhaul::sim
