#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "frontend/view/SceneView.h"

namespace longhaul::frontend {

// What `--stats` keeps: per tab, the CPU time of the measured frames' update and draw beside an
// empty frame (clear and present) and beside one full-window picture presented, and the
// textures made while they ran. The platform measures
// and adds; this holds the rules of the run and writes the table scripts/bench reads.
class FrameStats {
 public:
  struct Row {
    const char* name;
    Tab tab;
    double update = 0, draw = 0, empty = 0, picture = 0;  // seconds, summed over the measured frames
    std::uint64_t textures = 0;
  };

  explicit FrameStats(long long frames);

  long long frames() const { return frames_; }
  // Enough frames for the glyphs of every readout to be on the atlas and the pictures made;
  // a short run warms up as long as it measures.
  int warmUp() const { return warmUp_; }
  std::array<Row, 3>& rows() { return rows_; }

  // The heading line and a line a tab, means in milliseconds a frame.
  std::string Report(int width, int height, std::string_view renderer) const;

 private:
  long long frames_;
  int warmUp_;
  std::array<Row, 3> rows_{{{"road", Tab::Road}, {"space", Tab::Space}, {"clicker", Tab::Clicker}}};
};

}  // namespace longhaul::frontend
