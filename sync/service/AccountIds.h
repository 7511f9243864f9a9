#pragma once

#include <cstdint>

namespace longhaul::sync {

// Account numbers are drawn at random rather than counted, so one tells nothing of how many
// there are and no sequence is shared between processes. Below 2^53, so a page's JavaScript
// reads them exactly.
class AccountIds {
 public:
  AccountIds() = delete;
  static std::int64_t Draw();
};

}  // namespace longhaul::sync
