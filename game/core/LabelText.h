#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Text.h"
#include "game/core/Notation.h"

namespace longhaul::core {

// Readouts set every frame. Each keeps the amount in the label and writes its text only when the
// text is read (engine::LabelString), in the label's own buffers, so a readout costs nothing
// while nobody reads it and allocates nothing from frame to frame unless its text grows. The
// text is before + the amount + after, two texts fixed when the game is built. The setters are
// inline: the simulator sets some forty readouts a frame, and with the format code known where
// it is written, a readout whose amount has not moved costs a few compares.

namespace label_detail {
void WriteNotation(std::string& out, double value, int decimals, int style);
void WriteFixed(std::string& out, double value, int decimals, int);
void WriteWhole(std::string& out, double value, int, int);
// The decimals of a code other than "F0" to "F9"; throws as NotationMethod would where the
// amount would use a code that is not one.
int CheckedDecimals(double amount, std::string_view code);
// Throws std::invalid_argument naming a count outside 0 to 15.
[[noreturn]] void RefuseDecimals(int decimals);
}  // namespace label_detail

// The amount in notation (Notation::NotationMethod with the format code), in the notation
// style the player has chosen now. A code that is not one throws std::invalid_argument here, for
// an amount that would use it, as NotationMethod would.
inline void ShowNotation(engine::Text& label, double amount, std::string_view code, engine::FixedText before = {},
                         engine::FixedText after = {}) {
  const int decimals = code.size() == 2 && code[0] == 'F' && code[1] >= '0' && code[1] <= '9'
                           ? code[1] - '0'
                           : label_detail::CheckedDecimals(amount, code);
  label.text.Show(label_detail::WriteNotation, amount, decimals, static_cast<int>(Notation::Style()), before, after);
}
// The value in fixed point (FormatFixed with 0 to 15 decimals; others throw here).
inline void ShowFixed(engine::Text& label, double value, int decimals, engine::FixedText before = {},
                      engine::FixedText after = {}) {
  if (decimals < 0 || decimals > 15) label_detail::RefuseDecimals(decimals);
  label.text.Show(label_detail::WriteFixed, value, decimals, 0, before, after);
}
// A whole number that is no amount (a level), as std::to_string writes it.
inline void ShowWhole(engine::Text& label, std::int32_t value, engine::FixedText before = {},
                      engine::FixedText after = {}) {
  label.text.Show(label_detail::WriteWhole, value, 0, 0, before, after, false);
}
// The value as Writer appends it (which must not throw).
template <void (*Writer)(std::string& out, double value)>
void ShowWritten(engine::Text& label, double value, engine::FixedText before = {}, engine::FixedText after = {}) {
  label.text.Show([](std::string& out, double v, int, int) { Writer(out, v); }, value, 0, 0, before, after);
}

}  // namespace longhaul::core
