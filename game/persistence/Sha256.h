#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace longhaul::services {

// SHA-256 of a few kilobytes, for the save manifest: the game's own, so the page's build needs
// no crypto library and the digest is the same on every machine.
class Sha256 {
 public:
  using Digest = std::array<std::uint8_t, 32>;

  Sha256();
  void Add(std::span<const std::uint8_t> bytes);
  Digest Finish();

  static Digest Of(std::span<const std::uint8_t> bytes);
  // Lower-case hexadecimal, 64 characters.
  static std::string HexOf(std::span<const std::uint8_t> bytes);

 private:
  void Block(const std::uint8_t* block);
  std::array<std::uint32_t, 8> state_;
  std::array<std::uint8_t, 64> buffer_{};
  std::size_t buffered_ = 0;
  std::uint64_t length_ = 0;
};

}  // namespace longhaul::services
