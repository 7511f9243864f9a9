#pragma once

#include <functional>
#include <string>
#include <vector>

namespace longhaul::engine {

// The engine log: plain lines. Every line is kept in memory (tests and the console read them);
// hosts may add sinks such as stderr or a log file.
class Log {
 public:
  using Sink = std::function<void(const std::string&)>;

  void Write(std::string line);
  void AddSink(Sink sink) { sinks_.push_back(std::move(sink)); }

  const std::vector<std::string>& lines() const { return lines_; }
  // The lines written since the previous call.
  std::vector<std::string> TakeNew();

 private:
  std::vector<std::string> lines_;
  std::size_t taken_ = 0;
  std::vector<Sink> sinks_;
};

}  // namespace longhaul::engine
