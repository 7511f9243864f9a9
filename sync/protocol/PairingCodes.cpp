/*
 * Makes a shown code from random bytes and reduces a typed one to the dashless stored form, so
 * both can be compared.
 */
#include "sync/protocol/PairingCodes.h"

#include "engine/SizeOptimised.h"

LONGHAUL_SIZE_OPTIMISED_BEGIN

namespace longhaul::sync {

static_assert(PairingCodes::kAlphabet.size() == 32, "one letter for each five bits");

std::string PairingCodes::FromRandom(std::span<const std::uint8_t, kLength> random) {
  std::string code;
  for (int i = 0; i < kLength; ++i) {
    if (i == kLength / 2) code += '-';
    // A byte of 71 gives 71 & 31 = 7, the letter H; the mask keeps the index inside the 32
    // letters.
    code += kAlphabet[random[static_cast<std::size_t>(i)] & 31u];
  }
  return code;
}

std::optional<std::string> PairingCodes::Normalize(std::string_view typed) {
  std::string code;
  for (char c : typed) {
    if (c == '-' || c == ' ') continue;
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (kAlphabet.find(c) == std::string_view::npos || code.size() == kLength) return std::nullopt;
    code += c;
  }
  if (code.size() != kLength) return std::nullopt;
  return code;
}

}  // namespace longhaul::sync

LONGHAUL_SIZE_OPTIMISED_END
