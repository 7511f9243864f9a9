#pragma once

#include <cstdint>

namespace longhaul::sync {

// The rule that keeps a stale device from overwriting a newer game: every save names the
// revision it continues (its base), and a store takes it only when that base is still the head,
// in one compare-and-set. The head then moves to base + 1. An account with no save has head
// kNoRevision, so its first save has base 0 and becomes revision 1.
inline constexpr std::int64_t kNoRevision = 0;
// The revisions a store keeps for the history and restore points, the head among them.
inline constexpr int kKeptRevisions = 10;

constexpr bool Continues(std::int64_t base, std::int64_t head) { return base == head; }
constexpr std::int64_t NextRevision(std::int64_t head) { return head + 1; }

}  // namespace longhaul::sync
