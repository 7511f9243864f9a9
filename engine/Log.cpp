#include "engine/Log.h"

#include <algorithm>

namespace longhaul::engine {

void Log::Write(std::string line) {
  // A log line is one line: embedded line breaks would make the log ambiguous to read back.
  std::replace(line.begin(), line.end(), '\n', ' ');
  std::replace(line.begin(), line.end(), '\r', ' ');
  lines_.push_back(std::move(line));
  for (const auto& sink : sinks_) sink(lines_.back());
  if (lines_.size() > kKeptLines) {
    lines_.pop_front();
    ++dropped_;
  }
}

std::vector<std::string> Log::TakeNew() {
  const std::size_t first = std::max(taken_, dropped_) - dropped_;
  std::vector<std::string> fresh(lines_.begin() + static_cast<std::ptrdiff_t>(first), lines_.end());
  taken_ = dropped_ + lines_.size();
  return fresh;
}

}  // namespace longhaul::engine
