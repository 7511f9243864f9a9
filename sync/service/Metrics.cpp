/*
 * Counts answered requests and renders the totals as Prometheus text. Record finds the calling
 * thread's shard through Mine and updates it under that shard's mutex; Text sums the shards into
 * locals under the locks, then formats them with no lock held. Where both locks are needed,
 * shardsMutex_ is taken before a shard's mutex.
 */
#include "sync/service/Metrics.h"

#include <atomic>
#include <cstdio>

namespace longhaul::sync {

namespace {
std::atomic<std::uint64_t> g_nextId{1};
}

Metrics::Metrics() : id_(g_nextId++) {}
Metrics::~Metrics() = default;

Metrics::Shard& Metrics::Mine() {
  // A thread's shard is found by the instance's number, never its address, which a later
  // instance may take over.
  thread_local std::vector<std::pair<std::uint64_t, Shard*>> mine;
  for (const auto& [id, shard] : mine)
    if (id == id_) return *shard;
  // Reached once per thread and instance; later calls return from the loop above without this
  // lock.
  std::lock_guard lock(shardsMutex_);
  // Held by pointer, so growth of the vector leaves the cached addresses valid. A shard outlives
  // its thread, which keeps the counters from falling.
  shards_.push_back(std::make_unique<Shard>());
  mine.emplace_back(id_, shards_.back().get());
  return *shards_.back();
}

void Metrics::Record(const std::string& route, int status, double seconds) {
  Shard& shard = Mine();
  std::lock_guard lock(shard.mutex);
  ++shard.requests[{route, status}];
  // Buckets are cumulative, as the format wants: 0.03 s adds to the six from 0.05 up to 2.5, and 3
  // s to none, showing only under +Inf through count.
  for (std::size_t i = 0; i < kBounds.size(); ++i)
    if (seconds <= kBounds[i]) ++shard.buckets[i];
  ++shard.count;
  shard.sum += seconds;
}

std::string Metrics::Text(std::int64_t savesStored, bool storeAnswered) const {
  std::map<std::pair<std::string, int>, std::uint64_t> requests;
  std::array<std::uint64_t, kBounds.size()> buckets{};
  std::uint64_t count = 0;
  double sum = 0;
  {
    std::lock_guard lock(shardsMutex_);
    for (const auto& shard : shards_) {
      // Locked one at a time, so each shard is consistent in itself while others may still move
      // on.
      std::lock_guard shardLock(shard->mutex);
      for (const auto& [key, n] : shard->requests) requests[key] += n;
      for (std::size_t i = 0; i < kBounds.size(); ++i) buckets[i] += shard->buckets[i];
      count += shard->count;
      sum += shard->sum;
    }
  }
  std::string out;
  out += "# HELP longhaul_sync_requests_total Requests answered, by route and status.\n";
  out += "# TYPE longhaul_sync_requests_total counter\n";
  for (const auto& [key, n] : requests)
    out += "longhaul_sync_requests_total{route=\"" + key.first + "\",status=\"" + std::to_string(key.second) + "\"} " +
           std::to_string(n) + "\n";
  out += "# HELP longhaul_sync_request_duration_seconds Time from a request read to its answer.\n";
  out += "# TYPE longhaul_sync_request_duration_seconds histogram\n";
  char line[160];
  for (std::size_t i = 0; i < kBounds.size(); ++i) {
    std::snprintf(line, sizeof line, "longhaul_sync_request_duration_seconds_bucket{le=\"%g\"} %llu\n", kBounds[i],
                  static_cast<unsigned long long>(buckets[i]));
    out += line;
  }
  std::snprintf(line, sizeof line, "longhaul_sync_request_duration_seconds_bucket{le=\"+Inf\"} %llu\n",
                static_cast<unsigned long long>(count));
  out += line;
  std::snprintf(line, sizeof line, "longhaul_sync_request_duration_seconds_sum %.6f\n", sum);
  out += line;
  out += "longhaul_sync_request_duration_seconds_count " + std::to_string(count) + "\n";
  // Without an answer from the store the gauge is left out, and savesStored is ignored.
  if (storeAnswered) {
    out += "# HELP longhaul_sync_saves_stored Save revisions kept in the database.\n";
    out += "# TYPE longhaul_sync_saves_stored gauge\n";
    out += "longhaul_sync_saves_stored " + std::to_string(savesStored) + "\n";
  }
  return out;
}

}  // namespace longhaul::sync
