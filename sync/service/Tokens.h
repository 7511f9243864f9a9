#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace longhaul::sync {

// Device tokens: 256 random bits shown to the device once as 64 hex digits; the service keeps
// only their SHA-256.
class Tokens {
 public:
  Tokens() = delete;

  static constexpr std::size_t kHexLength = 64;

  // Fills the bytes from the kernel's random source; throws std::runtime_error when it cannot.
  static void Random(std::span<unsigned char> out);
  static std::string NewToken();
  // The token of an "Authorization: Bearer T" header, or empty when the header holds none of
  // the right form.
  static std::string FromAuthorization(std::string_view header);
  static std::string HashHex(std::string_view text);
  // Compares two hashes in a time that depends on their length only.
  static bool SameHash(std::string_view a, std::string_view b);
};

}  // namespace longhaul::sync
