#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace longhaul::engine {

// The engine log: plain lines. Recent lines are kept in memory (tests and the console read
// them); hosts may add sinks such as stderr or a log file, which see every line.
class Log {
 public:
  using Sink = std::function<void(const std::string&)>;

  // A game left running for days must not grow without bound: beyond this many lines the oldest
  // ones leave memory (the sinks have them).
  static constexpr std::size_t kKeptLines = 100000;

  void Write(std::string line);
  void AddSink(Sink sink) { sinks_.push_back(std::move(sink)); }

  const std::deque<std::string>& lines() const { return lines_; }
  // The lines written since the previous call (as far as they are still kept).
  std::vector<std::string> TakeNew();

 private:
  std::deque<std::string> lines_;
  std::size_t dropped_ = 0;  // lines that left memory
  std::size_t taken_ = 0;    // lines handed out by TakeNew, counted from the first ever written
  std::vector<Sink> sinks_;
};

}  // namespace longhaul::engine
