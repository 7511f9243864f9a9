#pragma once

#include <chrono>
#include <cstdio>

namespace longhaul::sim {

// A line on a terminal that shows how much game time is done and how much faster than real
// time it runs. Draws nothing when the stream is not a terminal, so logs and pipes stay clean.
class ProgressBar {
 public:
  explicit ProgressBar(std::FILE* stream);
  void Show(double doneSeconds, double totalSeconds);
  // Ends the line, if one was drawn.
  void Finish();

 private:
  std::FILE* stream_;
  bool enabled_;
  bool drawn_ = false;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point lastDrawn_;
};

}  // namespace longhaul::sim
