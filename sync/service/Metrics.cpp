#include "sync/service/Metrics.h"

#include <cstdio>

namespace longhaul::sync {

void Metrics::Record(const std::string& route, int status, double seconds) {
  std::lock_guard lock(mutex_);
  ++requests_[{route, status}];
  for (std::size_t i = 0; i < kBounds.size(); ++i)
    if (seconds <= kBounds[i]) ++buckets_[i];
  ++count_;
  sum_ += seconds;
}

std::string Metrics::Text(std::int64_t savesStored, bool storeAnswered) const {
  std::lock_guard lock(mutex_);
  std::string out;
  out += "# HELP longhaul_sync_requests_total Requests answered, by route and status.\n";
  out += "# TYPE longhaul_sync_requests_total counter\n";
  for (const auto& [key, count] : requests_)
    out += "longhaul_sync_requests_total{route=\"" + key.first + "\",status=\"" + std::to_string(key.second) + "\"} " +
           std::to_string(count) + "\n";
  out += "# HELP longhaul_sync_request_duration_seconds Time from a request read to its answer.\n";
  out += "# TYPE longhaul_sync_request_duration_seconds histogram\n";
  char line[160];
  for (std::size_t i = 0; i < kBounds.size(); ++i) {
    std::snprintf(line, sizeof line, "longhaul_sync_request_duration_seconds_bucket{le=\"%g\"} %llu\n", kBounds[i],
                  static_cast<unsigned long long>(buckets_[i]));
    out += line;
  }
  std::snprintf(line, sizeof line, "longhaul_sync_request_duration_seconds_bucket{le=\"+Inf\"} %llu\n",
                static_cast<unsigned long long>(count_));
  out += line;
  std::snprintf(line, sizeof line, "longhaul_sync_request_duration_seconds_sum %.6f\n", sum_);
  out += line;
  out += "longhaul_sync_request_duration_seconds_count " + std::to_string(count_) + "\n";
  if (storeAnswered) {
    out += "# HELP longhaul_sync_saves_stored Save revisions kept in the database.\n";
    out += "# TYPE longhaul_sync_saves_stored gauge\n";
    out += "longhaul_sync_saves_stored " + std::to_string(savesStored) + "\n";
  }
  return out;
}

}  // namespace longhaul::sync
