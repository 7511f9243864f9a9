#pragma once

#include <cstdint>

namespace longhaul::services {

// Which save a store keeps when two writers meet: a save replaces another only when it
// continues it. Each save carries a generation one more than the save it continues; a store
// (IndexedDB on the page, a sync service's database) writes with a compare-and-set against the
// generation it holds, so a writer that did not start from what is stored is refused instead
// of replacing a game it never saw.
struct SaveVersion {
  // 0: a save from before generations were kept, which any later one continues.
  std::uint64_t generation = 0;
  // When the game was left as the save holds it, ms since 1970 by the machine's clock; it only
  // orders copies of one generation, since a wrong clock can put it anywhere.
  double stampMs = 0;
};

class SaveGeneration {
 public:
  SaveGeneration() = delete;

  // The generation of a save that continues one of `base`.
  static std::uint64_t Next(std::uint64_t base) { return base + 1; }
  // Whether a write that continues `base` may replace what the store holds at `stored`.
  static bool MayReplace(std::uint64_t base, std::uint64_t stored) { return base == stored; }
  // Whether copy a is the later game than b: the higher generation, the stamp only between
  // copies of one generation.
  static bool Newer(const SaveVersion& a, const SaveVersion& b) {
    if (a.generation != b.generation) return a.generation > b.generation;
    return a.stampMs > b.stampMs;
  }
};

}  // namespace longhaul::services
