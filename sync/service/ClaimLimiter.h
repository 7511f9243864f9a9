#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

namespace longhaul::sync {

// Counts the failed pairing claims of each client address, so guessing codes stops after a few
// tries: once an address has kMaxFailures failures within kWindow, its claims are refused until
// the oldest of them is kWindow old. The counts live in this process only, by design: a restart
// forgets them, and with several processes each counts its own.
class ClaimLimiter {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr int kMaxFailures = 10;
  static constexpr std::chrono::seconds kWindow{600};
  // Beyond this many addresses the oldest are forgotten, so a flood of addresses cannot grow the
  // table without end.
  static constexpr std::size_t kMaxAddresses = 100000;

  bool Blocked(const std::string& address, Clock::time_point now);
  void Failed(const std::string& address, Clock::time_point now);

 private:
  void Prune(std::deque<Clock::time_point>& failures, Clock::time_point now);
  std::mutex mutex_;
  std::unordered_map<std::string, std::deque<Clock::time_point>> failures_;
};

}  // namespace longhaul::sync
