/*
 * Sets the length of a measuring run and turns the summed times into a text table. The caller adds
 * seconds and texture counts to the rows; the report divides them by the frame count, so the sums
 * must cover exactly that many frames, without the warm-up.
 */
#include "frontend/shell/FrameStats.h"

#include <algorithm>
#include <cstdio>

namespace longhaul::frontend {

// At least one frame, which keeps the report's divisions defined: 0 gives 1 measured and 1
// warm-up, 600 gives 600 and 30. warmUp_ reads frames_, so frames_ must stay declared first.
FrameStats::FrameStats(long long frames)
    : frames_(std::max(1LL, frames)), warmUp_(static_cast<int>(std::min(30LL, frames_))) {}

std::string FrameStats::Report(int width, int height, std::string_view renderer) const {
  std::string out;
  char line[256];
  std::snprintf(line, sizeof line,
                "# longhaul --stats: %dx%d, %.*s renderer, %lld frames a tab after %d of warm-up; mean CPU time a frame in ms, on all "
                "the process's threads\n",
                width, height, static_cast<int>(renderer.size()), renderer.data(), frames_, warmUp_);
  out += line;
  std::snprintf(line, sizeof line, "%-8s %10s %10s %10s %10s %8s %18s %10s %13s\n", "tab", "update_ms", "draw_ms",
                "frame_ms", "empty_ms", "ratio", "textures_per_frame", "picture_ms", "picture_ratio");
  out += line;
  const double n = static_cast<double>(frames_);
  for (const Row& row : rows_) {
    // Summed seconds to mean milliseconds: 1.2 s over 600 frames is 2.0.
    const double update = row.update / n * 1e3, draw = row.draw / n * 1e3, empty = row.empty / n * 1e3;
    const double picture = row.picture / n * 1e3;
    std::snprintf(line, sizeof line, "%-8s %10.3f %10.3f %10.3f %10.3f %8.2f %18.3f %10.3f %13.2f\n", row.name, update,
                  draw, update + draw, empty, empty > 0 ? (update + draw) / empty : 0.0,
                  static_cast<double>(row.textures) / n, picture, picture > 0 ? (update + draw) / picture : 0.0);
    out += line;
  }
  return out;
}

}  // namespace longhaul::frontend
