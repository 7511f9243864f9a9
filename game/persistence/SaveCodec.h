#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "game/core/Record.h"

namespace longhaul::services {

// The binary object stream that holds one state record per save file. Players' files exist in
// this layout, so the writer reproduces it byte for byte; both directions walk the record's one
// field table, so a field added there is saved and loaded without touching this code.
class SaveCodec {
 public:
  SaveCodec() = delete;

  // The library the record classes are declared in; only the part before the first comma is
  // compared when reading.
  static constexpr std::string_view kLibraryName =
      "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

  struct Decoded {
    enum class Status {
      Record,      // the stream held a record of the requested type
      Null,        // the stream's top object is a null reference
      Unreadable,  // see reason
    };
    Status status = Status::Unreadable;
    std::shared_ptr<model::Record> record;  // set for Status::Record only
    std::string reason;                     // why the stream was unreadable, in words
  };

  static std::vector<std::uint8_t> Encode(const model::Record& record);
  // Never throws and never reads outside bytes; a length inside the stream is checked against
  // what remains before anything is allocated for it.
  static Decoded Decode(std::span<const std::uint8_t> bytes, const model::RecordSchema& schema) noexcept;
};

}  // namespace longhaul::services
