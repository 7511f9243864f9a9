#include "game/core/LabelText.h"

#include <charconv>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "game/core/Notation.h"
#include "game/core/NumberFormat.h"

namespace longhaul::core::label_detail {

// The style of the moment the text is read, not the one it was set in: a label set once (a
// chapter's target) is written again in the new style when the player changes it.
void WriteNotation(std::string& out, double value, int decimals, int) {
  Notation::AppendNotation(out, value, decimals, Notation::Style());
}

void WriteFixed(std::string& out, double value, int decimals, int) { AppendFixed(out, value, decimals); }

void WriteWhole(std::string& out, double value, int, int) {
  // The longest 32-bit value, -2147483648, takes 11 characters, so the conversion can't run out of
  // room.
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, static_cast<std::int32_t>(value)).ptr;
  out.append(digits, end);
}

int CheckedDecimals(double amount, std::string_view code) {
  const int decimals = DecimalsOfCode(code);
  if (decimals >= 0) return decimals;
  // Only the amounts that are written with the code need it; they fail as NotationMethod does.
  if (amount <= 1000) {
    // Called only for its exception; the text is thrown away. An amount of 5 with a bad code fails
    // here, while 5000 goes on to return 0.
    std::string unused;
    AppendCode(unused, amount, code);
  }
  return 0;
}

void RefuseDecimals(int decimals) {
  std::string unused;
  AppendFixed(unused, 0, decimals);  // throws, naming the count
  throw std::invalid_argument("no fixed-point format has " + std::to_string(decimals) + " decimals");
}

}  // namespace longhaul::core::label_detail
