#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace longhaul::sync {

// The answer bodies of stored revisions, so a device polling its head costs the database one
// small row (its token and the head's number) rather than the whole text. A revision never
// changes once written, so a copy stays true in every process that shares the database; it is
// keyed by account and revision, and only looked up after the token was found. The least
// recently used bodies are dropped beyond kMaxBytes.
class SaveCache {
 public:
  static constexpr std::size_t kMaxBytes = 64u << 20;

  using Body = std::shared_ptr<const std::string>;
  Body Find(std::int64_t account, std::int64_t revision);
  void Keep(std::int64_t account, std::int64_t revision, std::string body);
  void Forget(std::int64_t account);

 private:
  struct Key {
    std::int64_t account;
    std::int64_t revision;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const {
      return std::hash<std::int64_t>()(k.account) * 31 + std::hash<std::int64_t>()(k.revision);
    }
  };
  // Shards by account, so threads answering different devices rarely meet on a lock.
  struct Shard {
    std::mutex mutex;
    std::list<std::pair<Key, Body>> order;  // most recently used first
    std::unordered_map<Key, std::list<std::pair<Key, Body>>::iterator, KeyHash> index;
    std::size_t bytes = 0;
  };
  static constexpr std::size_t kShards = 16;
  Shard& ShardOf(std::int64_t account) { return shards_[static_cast<std::uint64_t>(account) % kShards]; }
  std::array<Shard, kShards> shards_;
};

}  // namespace longhaul::sync
