/*
 * Redraws one terminal line in place by starting it with a carriage return, and measures the speed
 * against a steady clock started at construction.
 */
#include "tools/sim/ProgressBar.h"

#include <unistd.h>

#include <algorithm>

namespace longhaul::sim {

ProgressBar::ProgressBar(std::FILE* stream)
    : stream_(stream),
      enabled_(::isatty(::fileno(stream)) == 1),
      start_(std::chrono::steady_clock::now()),
      lastDrawn_(start_) {}

void ProgressBar::Show(double doneSeconds, double totalSeconds) {
  if (!enabled_) return;
  const auto now = std::chrono::steady_clock::now();
  const bool last = doneSeconds >= totalSeconds;
  // The first and the final state are drawn at once; other updates wait until 200 ms have passed.
  if (!last && drawn_ && now - lastDrawn_ < std::chrono::milliseconds(200)) return;
  lastDrawn_ = now;
  drawn_ = true;
  constexpr int kWidth = 30;
  // A total of zero counts as done, which avoids dividing by it. For 15 of 60 seconds the share is
  // 0.25, and 7.5 cells are cut to 7.
  const double share = totalSeconds > 0 ? std::clamp(doneSeconds / totalSeconds, 0.0, 1.0) : 1.0;
  const int filled = static_cast<int>(share * kWidth);
  char bar[kWidth + 1];
  for (int i = 0; i < kWidth; ++i) bar[i] = i < filled ? '#' : '.';
  bar[kWidth] = '\0';
  const double real = std::chrono::duration<double>(now - start_).count();
  const double speedUp = real > 0 ? doneSeconds / real : 0;
  std::fprintf(stream_, "\r[%s] %.2f of %.2f h game time, %.0fx real time ", bar, doneSeconds / 3600,
               totalSeconds / 3600, speedUp);
  // The line has no newline, so a buffered stream could hold it back without this.
  std::fflush(stream_);
}

void ProgressBar::Finish() {
  if (enabled_ && drawn_) std::fputc('\n', stream_);
}

}  // namespace longhaul::sim
