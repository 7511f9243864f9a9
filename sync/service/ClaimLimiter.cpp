/*
 * Keeps the times of each address's recent wrong codes and blocks it while kMaxFailures of them
 * lie within kWindow. One mutex guards the map; Prune takes no lock itself and relies on its
 * callers holding it.
 */
#include "sync/service/ClaimLimiter.h"

namespace longhaul::sync {

void ClaimLimiter::Prune(std::deque<Clock::time_point>& failures, Clock::time_point now) {
  while (!failures.empty() && now - failures.front() >= kWindow) failures.pop_front();
}

bool ClaimLimiter::Blocked(const std::string& address, Clock::time_point now) {
  std::lock_guard lock(mutex_);
  const auto it = failures_.find(address);
  if (it == failures_.end()) return false;
  Prune(it->second, now);
  if (it->second.empty()) {
    failures_.erase(it);
    return false;
  }
  return static_cast<int>(it->second.size()) >= kMaxFailures;
}

void ClaimLimiter::Failed(const std::string& address, Clock::time_point now) {
  std::lock_guard lock(mutex_);
  // Only a new address at the limit pays for this sweep. If no list empties, whichever address
  // comes first in the map is dropped and its misses are forgotten.
  if (failures_.size() >= kMaxAddresses && !failures_.count(address)) {
    for (auto it = failures_.begin(); it != failures_.end();) {
      Prune(it->second, now);
      it = it->second.empty() ? failures_.erase(it) : std::next(it);
    }
    if (failures_.size() >= kMaxAddresses) failures_.erase(failures_.begin());
  }
  auto& failures = failures_[address];
  Prune(failures, now);
  failures.push_back(now);
  while (static_cast<int>(failures.size()) > kMaxFailures) failures.pop_front();
}

}  // namespace longhaul::sync
