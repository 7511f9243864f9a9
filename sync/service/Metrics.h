#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>
#include <mutex>
#include <string>
#include <utility>

namespace longhaul::sync {

// What /metrics shows, in the Prometheus text format: requests by route and status, a latency
// histogram, and the saves stored (asked of the store at each scrape).
// Each thread counts into a shard of its own, so answering threads never wait on each other; a
// scrape adds the shards up.
class Metrics {
 public:
  Metrics();
  ~Metrics();
  Metrics(const Metrics&) = delete;
  Metrics& operator=(const Metrics&) = delete;

  // route is the route's pattern ("/v1/save/{revision}"), never a client's path, so the series
  // stay few.
  void Record(const std::string& route, int status, double seconds);
  std::string Text(std::int64_t savesStored, bool storeAnswered) const;

 private:
  static constexpr std::array<double, 12> kBounds = {0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025,
                                                     0.05,   0.1,   0.25,   0.5,   1,    2.5};
  struct Shard {
    std::mutex mutex;
    std::map<std::pair<std::string, int>, std::uint64_t> requests;
    std::array<std::uint64_t, kBounds.size()> buckets{};
    std::uint64_t count = 0;
    double sum = 0;
  };
  Shard& Mine();

  const std::uint64_t id_;
  mutable std::mutex shardsMutex_;
  std::vector<std::unique_ptr<Shard>> shards_;
};

}  // namespace longhaul::sync
