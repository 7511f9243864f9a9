/*
 * Builds the whole SVG as one string from the rows of a ProgressLog. It first scans all series for
 * the smallest and largest drawable value, then fixes the decades and the time span that the two
 * mapping functions x and y depend on. After that it appends grid, frame, titles, lines and
 * legend; later elements are painted over earlier ones, so the data lies above the grid. Row
 * values are found through column headers, which ties the series list to the columns the log
 * defines.
 */
#include "tools/sim/ProgressChart.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "game/core/NumberFormat.h"

namespace longhaul::sim {

namespace {

// One line of the chart with its legend entry. The columns are indices into a row's values, and
// their sum is what gets drawn.
struct Series {
  std::string label;
  std::string color;
  std::vector<std::size_t> columns;  // summed
};

constexpr double kWidth = 1200;
constexpr double kHeight = 720;
constexpr double kLeft = 90;
constexpr double kRight = 250;  // room for the legend
constexpr double kTop = 50;
constexpr double kBottom = 70;
constexpr std::size_t kMostPoints = 2000;

std::string Num(double v) { return core::FormatFixed(v, 1); }

// Makes text fit for SVG content. It walks the input once, so the ampersand of an entity it has
// just added is not escaped again.
std::string Escaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out.push_back(c);
    }
  }
  return out;
}

// IndexOf throws std::out_of_range for an unknown header, so renaming a column in ProgressLog
// without changing it here makes every chart fail.
std::vector<Series> SeriesOf(const ProgressLog& log) {
  auto one = [&](const char* label, const char* color, const char* column) {
    return Series{label, color, {log.IndexOf(column)}};
  };
  return {
      one("money", "#1b9e77", "money"),
      one("road distance (m)", "#d95f02", "road_distance_m"),
      one("route goal", "#7570b3", "route_goal"),
      Series{"garage levels (sum)", "#e7298a",
             {log.IndexOf("garage_money_per_km"), log.IndexOf("garage_top_speed"), log.IndexOf("garage_acceleration"),
              log.IndexOf("garage_brakes"), log.IndexOf("garage_tank"), log.IndexOf("garage_fuel_economy")}},
      one("ship distance (km)", "#66a61e", "ship_distance_km"),
      one("research points", "#e6ab02", "research_points"),
      Series{"lab levels (sum)", "#a6761d",
             {log.IndexOf("lab_engine"), log.IndexOf("lab_gather"), log.IndexOf("lab_fuel"), log.IndexOf("lab_science"),
              log.IndexOf("lab_new_engine")}},
      one("chapter", "#666666", "chapter"),
      one("leaps", "#1f78b4", "leaps"),
      one("clicker level", "#17becf", "clicker_level"),
      one("prestige multiplier", "#6a3d9a", "prestige_multiplier"),
  };
}

// A NaN in one column makes the whole sum NaN, which leaves a gap in that series at this row.
double ValueOf(const ProgressLog::Row& row, const Series& series) {
  double sum = 0;
  for (const std::size_t column : series.columns) sum += row.values[column];
  return sum;
}

}  // namespace

std::string ProgressChart::Svg(const ProgressLog& log, const std::string& title) {
  const std::vector<Series> series = SeriesOf(log);
  const auto& rows = log.rows();

  // Only positive values have a place on a logarithmic scale; zero and below leave a gap.
  double low = std::numeric_limits<double>::infinity();
  // The limits start crossed, so low stays above high when nothing can be drawn, and the default
  // decades 0 to 1 remain.
  double high = -std::numeric_limits<double>::infinity();
  for (const auto& row : rows)
    for (const Series& s : series) {
      const double v = ValueOf(row, s);
      if (v > 0 && std::isfinite(v)) {
        low = std::min(low, v);
        high = std::max(high, v);
      }
    }
  int decadeLow = 0;
  int decadeHigh = 1;
  if (low <= high) {
    decadeLow = static_cast<int>(std::floor(std::log10(low)));
    // A series that sits on the lowest grid line would hide in the frame.
    if (std::pow(10.0, decadeLow) == low) --decadeLow;
    // Values from 3 to 4500 give decades 0 to 4. The span is at least one decade because y divides
    // by it.
    decadeHigh = std::max(decadeLow + 1, static_cast<int>(std::ceil(std::log10(high))));
  }
  // At least one minute, so an empty log or one with only minute 0 does not make x divide by zero.
  const double lastMinute = rows.empty() ? 1 : std::max<double>(1, static_cast<double>(rows.back().minute));
  const bool inHours = lastMinute > 180;
  const double xSpan = inHours ? lastMinute / 60 : lastMinute;
  const double plotWidth = kWidth - kLeft - kRight;
  const double plotHeight = kHeight - kTop - kBottom;
  // The plot is 860 wide. In a run of 600 minutes the span is 10 hours, so minute 300 lands at 90
  // + 5 / 10 * 860 = 520.
  auto x = [&](double minute) { return kLeft + (inHours ? minute / 60 : minute) / xSpan * plotWidth; };
  // SVG counts y downwards, so the height is taken off the bottom edge at 650. With decades 0 to 4
  // the value 100 lands at 650 - 2 / 4 * 600 = 350. The value must be positive for the logarithm.
  auto y = [&](double value) {
    return kTop + plotHeight - (std::log10(value) - decadeLow) / (decadeHigh - decadeLow) * plotHeight;
  };

  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Num(kWidth) + "\" height=\"" +
                    Num(kHeight) + "\" viewBox=\"0 0 " + Num(kWidth) + " " + Num(kHeight) +
                    "\" font-family=\"sans-serif\" font-size=\"13\">\n";
  svg += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
  svg += "<text x=\"" + Num(kLeft) + "\" y=\"28\" font-size=\"17\" font-weight=\"bold\">" + Escaped(title) + "</text>\n";

  // Grid and axes.
  const int decadeStep = std::max(1, (decadeHigh - decadeLow) / 12);
  // Below 24 decades the integer division gives a step of 1 and each decade has its line; 30
  // decades give a step of 2.
  for (int d = decadeLow; d <= decadeHigh; d += decadeStep) {
    const std::string py = Num(y(std::pow(10.0, d)));
    svg += "<line x1=\"" + Num(kLeft) + "\" y1=\"" + py + "\" x2=\"" + Num(kLeft + plotWidth) + "\" y2=\"" + py +
           "\" stroke=\"#e0e0e0\"/>\n";
    svg += "<text x=\"" + Num(kLeft - 8) + "\" y=\"" + py + "\" text-anchor=\"end\" dominant-baseline=\"middle\">10<tspan dy=\"-6\" font-size=\"10\">" +
           std::to_string(d) + "</tspan></text>\n";
  }
  // Up to 12 units get a mark each. Longer spans use a whole step rounded up: 100 minutes give 100
  // / 12 = 8.3, so a mark every 9.
  const double xStep = xSpan <= 12 ? 1 : std::ceil(xSpan / 12);
  for (double t = 0; t <= xSpan + 1e-9; t += xStep) {
    const std::string px = Num(kLeft + t / xSpan * plotWidth);
    svg += "<line x1=\"" + px + "\" y1=\"" + Num(kTop) + "\" x2=\"" + px + "\" y2=\"" + Num(kTop + plotHeight) +
           "\" stroke=\"#f0f0f0\"/>\n";
    svg += "<text x=\"" + px + "\" y=\"" + Num(kTop + plotHeight + 20) + "\" text-anchor=\"middle\">" +
           core::FormatGeneral(t) + "</text>\n";
  }
  svg += "<rect x=\"" + Num(kLeft) + "\" y=\"" + Num(kTop) + "\" width=\"" + Num(plotWidth) + "\" height=\"" +
         Num(plotHeight) + "\" fill=\"none\" stroke=\"#333333\"/>\n";
  svg += "<text x=\"" + Num(kLeft + plotWidth / 2) + "\" y=\"" + Num(kHeight - 20) + "\" text-anchor=\"middle\">" +
         std::string(inHours ? "game time (hours)" : "game time (minutes)") + "</text>\n";
  svg += "<text transform=\"translate(24 " + Num(kTop + plotHeight / 2) +
         ") rotate(-90)\" text-anchor=\"middle\">value (logarithmic scale)</text>\n";

  // One path per series; a value that cannot be drawn breaks the line. A long run is drawn from
  // every n-th row (the CSV keeps them all), which a chart this wide cannot tell apart anyway.
  const std::size_t step = std::max<std::size_t>(1, (rows.size() + kMostPoints - 1) / kMostPoints);
  std::vector<std::size_t> drawn;
  for (std::size_t i = 0; i < rows.size(); i += step) drawn.push_back(i);
  // The last row too, so every line reaches the end of the run.
  if (!rows.empty() && drawn.back() + 1 != rows.size()) drawn.push_back(rows.size() - 1);
  for (const Series& s : series) {
    std::string d;
    bool drawing = false;
    for (const std::size_t i : drawn) {
      const auto& row = rows[i];
      const double v = ValueOf(row, s);
      if (!(v > 0) || !std::isfinite(v)) {
        drawing = false;
        continue;
      }
      // The first value after a gap starts with M and the following ones with L, so values 1, 0,
      // 5, 7 give M, M, L and no line crosses the zero.
      d += (drawing ? " L" : " M") + Num(x(static_cast<double>(row.minute))) + " " + Num(y(v));
      drawing = true;
    }
    // The substr drops the leading space. A series with nothing to draw gets no path but still
    // appears in the legend.
    if (!d.empty())
      svg += "<path d=\"" + d.substr(1) + "\" fill=\"none\" stroke=\"" + s.color +
             "\" stroke-width=\"1.8\" stroke-linejoin=\"round\"/>\n";
  }

  // Legend.
  double ly = kTop + 10;
  const double lx = kWidth - kRight + 20;
  for (const Series& s : series) {
    svg += "<line x1=\"" + Num(lx) + "\" y1=\"" + Num(ly) + "\" x2=\"" + Num(lx + 26) + "\" y2=\"" + Num(ly) +
           "\" stroke=\"" + s.color + "\" stroke-width=\"3\"/>\n";
    svg += "<text x=\"" + Num(lx + 34) + "\" y=\"" + Num(ly) + "\" dominant-baseline=\"middle\">" + Escaped(s.label) +
           "</text>\n";
    // The eleven entries run from 60 down to 280, well inside the height of the chart; a longer
    // list has to fit as well.
    ly += 22;
  }
  svg += "</svg>\n";
  return svg;
}

}  // namespace longhaul::sim
