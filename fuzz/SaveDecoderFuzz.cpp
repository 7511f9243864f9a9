// Feeds arbitrary bytes to the save-file decoder as every record type. Beyond not crashing, a
// stream the decoder accepts must survive being written and read again unchanged.

#include <cstdint>
#include <cstdlib>
#include <span>

#include "game/core/Record.h"
#include "game/persistence/SaveCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using longhaul::services::SaveCodec;
  const std::span<const std::uint8_t> bytes(data, size);
  for (const longhaul::model::RecordSchema* schema : longhaul::model::AllSchemas()) {
    const SaveCodec::Decoded decoded = SaveCodec::Decode(bytes, *schema);
    if (decoded.status == SaveCodec::Decoded::Status::Unreadable && decoded.reason.empty()) std::abort();
    if (decoded.status != SaveCodec::Decoded::Status::Record) continue;
    const auto written = SaveCodec::Encode(*decoded.record);
    const SaveCodec::Decoded again = SaveCodec::Decode(written, *schema);
    if (again.status != SaveCodec::Decoded::Status::Record) std::abort();
    if (SaveCodec::Encode(*again.record) != written) std::abort();
  }
  return 0;
}
