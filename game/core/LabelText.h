#pragma once

#include <string_view>

namespace longhaul::engine {
class Text;
}

namespace longhaul::core {

// Readouts redrawn every frame. Each composes its text in the label's own buffers
// (engine::Text::Compose), so a readout allocates nothing from frame to frame unless its text
// grows. The text is before + the amount + after.

// The amount in notation (Notation::NotationMethod with the format code).
void ShowNotation(engine::Text& label, double amount, std::string_view code, std::string_view before = {},
                  std::string_view after = {});
// The value in fixed point (FormatFixed with that many decimals).
void ShowFixed(engine::Text& label, double value, int decimals, std::string_view before = {},
               std::string_view after = {});

}  // namespace longhaul::core
