#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/Record.h"

namespace longhaul::services {

// Why a save text was refused, in words a player can act on.
struct SaveTextError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The whole save as one line of text, to carry between machines: "LH1:" and then base64 of a
// small container that holds the five files exactly as a save writes them, with a checksum.
class SaveText {
 public:
  SaveText() = delete;

  static constexpr std::string_view kPrefix = "LH1:";

  using Bytes = std::vector<std::uint8_t>;
  // The five save files, in the store's slot order.
  using Files = std::vector<Bytes>;

  // The files of these records, in slot order (one record per slot).
  static Files FilesOf(const std::vector<std::shared_ptr<model::Record>>& records);
  static std::string Encode(const Files& files);
  // Checks the prefix, the container, the checksum and that every file decodes with the game's
  // own reader into its record; only then returns the files and their records. Throws
  // SaveTextError saying what is wrong (and, for a file, which). White space and line breaks
  // anywhere and a leading UTF-8 byte-order mark are ignored, as pasted, mailed or edited texts
  // often carry them.
  struct Decoded {
    Files files;
    std::vector<std::shared_ptr<model::Record>> records;
  };
  static Decoded Decode(std::string_view text);
  // Decode, and refused too when a record holds a value no game reaches (an infinite balance, a
  // negative level), which would stay broken once loaded: what an import into the game uses.
  static Decoded DecodeForImport(std::string_view text);
};

}  // namespace longhaul::services
