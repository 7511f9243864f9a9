#pragma once

#include "engine/Types.h"

namespace longhaul::core {

// The moment the game was left, kept as text in the offline record.
class Utils {
 public:
  Utils() = delete;
  static void SetDateTime(engine::UtcTime value);
  // Parses the stored text strictly; throws TimestampFormatError when it does not follow the
  // pattern. defaultValue takes no part in the result: the caller decides how to recover.
  static engine::UtcTime GetDateTime(engine::UtcTime defaultValue);
};

}  // namespace longhaul::core
