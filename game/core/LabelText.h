#pragma once

#include <string>
#include <string_view>

#include "engine/Text.h"

namespace longhaul::core {

// Readouts set every frame. Each keeps the amount in the label and writes its text only when the
// text is read (engine::LabelString), in the label's own buffers, so a readout costs nothing
// while nobody reads it and allocates nothing from frame to frame unless its text grows. The
// text is before + the amount + after.

// The amount in notation (Notation::NotationMethod with the format code), in the notation
// style the player has chosen now. A code that is not one throws std::invalid_argument here, for
// an amount that would use it, as NotationMethod would.
void ShowNotation(engine::Text& label, double amount, std::string_view code, std::string_view before = {},
                  std::string_view after = {});
// The value in fixed point (FormatFixed with 0 to 15 decimals; others throw here).
void ShowFixed(engine::Text& label, double value, int decimals, std::string_view before = {},
               std::string_view after = {});
// The value as Writer appends it (which must not throw).
template <void (*Writer)(std::string& out, double value)>
void ShowWritten(engine::Text& label, double value, std::string_view before = {}, std::string_view after = {}) {
  label.text.Show([](std::string& out, double v, int, int) { Writer(out, v); }, value, 0, 0, before, after);
}

}  // namespace longhaul::core
