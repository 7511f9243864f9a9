#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace longhaul::sync {

// The short code one device shows and another types to join its account: "ABCD-2345", eight
// characters of an alphabet without 0, O, 1 and I (which players misread), single use, valid for
// kPairingSeconds.
class PairingCodes {
 public:
  PairingCodes() = delete;

  static constexpr std::string_view kAlphabet = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  static constexpr int kLength = 8;
  static constexpr int kPairingSeconds = 600;

  // A code from kLength random bytes (32 letters: each byte's low five bits, without bias),
  // written as the player sees it, with a dash after the fourth character.
  static std::string FromRandom(std::span<const std::uint8_t, kLength> random);
  // The code as typed, in its stored form ("ABCD2345"): case, spaces and dashes do not matter;
  // nullopt when it cannot be a code at all.
  static std::optional<std::string> Normalize(std::string_view typed);
};

}  // namespace longhaul::sync
