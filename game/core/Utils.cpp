/*
 * Stores a moment as text in the live offline record and parses it back, losing any fraction of a
 * second.
 */
#include "game/core/Utils.h"

#include "game/core/StorageService.h"
#include "game/core/TimestampText.h"

namespace longhaul::core {

void Utils::SetDateTime(engine::UtcTime value) {
  services::StorageService::Offline()->SetDateTime(FormatUniversalSortable(value));
}

engine::UtcTime Utils::GetDateTime(engine::UtcTime /*defaultValue*/) {
  const model::Text stored = services::StorageService::Offline()->DateTime();
  // An absent text raises the same error type as a malformed one.
  if (!stored) throw TimestampFormatError("the offline record holds no timestamp");
  return ParseUniversalSortable(*stored);
}

}  // namespace longhaul::core
