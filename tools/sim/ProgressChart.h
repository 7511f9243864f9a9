#pragma once

#include <string>

#include "tools/sim/ProgressLog.h"

namespace longhaul::sim {

// Draws a run's progress as an SVG chart: game time across, a logarithmic scale up, one line
// per series and a legend. Levels are summed per area so the chart stays readable; the CSV
// keeps each of them.
class ProgressChart {
 public:
  static std::string Svg(const ProgressLog& log, const std::string& title);
};

}  // namespace longhaul::sim
