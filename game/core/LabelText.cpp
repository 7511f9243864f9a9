#include "game/core/LabelText.h"

#include <stdexcept>
#include <string>

#include "engine/Text.h"
#include "game/core/Notation.h"
#include "game/core/NumberFormat.h"

namespace longhaul::core {

namespace {

void WriteNotation(std::string& out, double value, int decimals, int style) {
  Notation::AppendNotation(out, value, decimals, static_cast<NotationStyle>(style));
}

void WriteFixed(std::string& out, double value, int decimals, int) { AppendFixed(out, value, decimals); }

}  // namespace

void ShowNotation(engine::Text& label, double amount, std::string_view code, std::string_view before,
                  std::string_view after) {
  int decimals = DecimalsOfCode(code);
  if (decimals < 0) {
    // Only the amounts that are written with the code need it; they fail as NotationMethod does.
    if (amount <= 1000) {
      std::string unused;
      AppendCode(unused, amount, code);
    }
    decimals = 0;
  }
  label.text.Show(WriteNotation, amount, decimals, static_cast<int>(Notation::Style()), before, after);
}

void ShowFixed(engine::Text& label, double value, int decimals, std::string_view before, std::string_view after) {
  if (decimals < 0 || decimals > 15) {
    std::string unused;
    AppendFixed(unused, value, decimals);  // throws, naming the count
  }
  label.text.Show(WriteFixed, value, decimals, 0, before, after);
}

}  // namespace longhaul::core
