#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tools/sim/RecordField.h"

namespace longhaul::sim {

// The progress of a run, one row per game minute, kept in memory and written as CSV.
class ProgressLog {
 public:
  struct Column {
    std::string header;
    std::function<double()> read;
  };

  // The standard columns: the road trip, the garage, the voyage, the lab and the clicker; leaps
  // come from the run itself, as no record counts them.
  explicit ProgressLog(std::function<double()> leaps);

  const std::vector<Column>& columns() const { return columns_; }
  // A row of every column's value now, at this game minute.
  void Capture(long long minute);

  struct Row {
    long long minute;
    std::vector<double> values;
  };
  const std::vector<Row>& rows() const { return rows_; }
  // "minute,money,..." and a line per row; numbers in their shortest exact form.
  std::string Csv() const;
  // Index of a column by header; throws std::out_of_range.
  std::size_t IndexOf(const std::string& header) const;

 private:
  std::vector<Column> columns_;
  std::vector<Row> rows_;
};

}  // namespace longhaul::sim
