#pragma once

#include <cstdint>

namespace longhaul::bench {

// Heap allocations made by this process so far; the benchmarks report how many a measured
// step makes, since an allocation per frame is a cost that a quiet machine hides.
std::uint64_t AllocationCount();

}  // namespace longhaul::bench
