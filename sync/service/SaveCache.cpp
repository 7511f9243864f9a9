/*
 * Keeps answer bodies in memory, split into shards that each have a lock, a recency list and an
 * index into that list. Find and Keep put an entry at the front, and Keep evicts from the back.
 * List, index and byte count must change together under the shard's lock.
 */
#include "sync/service/SaveCache.h"

namespace longhaul::sync {

SaveCache::Body SaveCache::Find(std::int64_t account, std::int64_t revision) {
  Shard& shard = ShardOf(account);
  std::lock_guard lock(shard.mutex);
  const auto it = shard.index.find({account, revision});
  if (it == shard.index.end()) return nullptr;
  // Splicing relinks the node without moving it, so the iterator in the index stays valid.
  shard.order.splice(shard.order.begin(), shard.order, it->second);
  return it->second->second;
}

void SaveCache::Keep(std::int64_t account, std::int64_t revision, std::string body) {
  Shard& shard = ShardOf(account);
  auto kept = std::make_shared<const std::string>(std::move(body));
  std::lock_guard lock(shard.mutex);
  const Key key{account, revision};
  if (shard.index.count(key)) return;
  shard.bytes += kept->size();
  shard.order.emplace_front(key, std::move(kept));
  shard.index[key] = shard.order.begin();
  // A shard may hold 64 MiB / 16 = 4 MiB. The newest body stays even when it alone is larger, and
  // a reader's shared pointer outlives eviction.
  while (shard.bytes > kMaxBytes / kShards && shard.order.size() > 1) {
    shard.bytes -= shard.order.back().second->size();
    shard.index.erase(shard.order.back().first);
    shard.order.pop_back();
  }
}

void SaveCache::Forget(std::int64_t account) {
  Shard& shard = ShardOf(account);
  std::lock_guard lock(shard.mutex);
  for (auto it = shard.order.begin(); it != shard.order.end();) {
    if (it->first.account == account) {
      shard.bytes -= it->second->size();
      shard.index.erase(it->first);
      it = shard.order.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace longhaul::sync
