#include "game/core/LabelText.h"

#include <string>

#include "engine/Text.h"
#include "game/core/Notation.h"
#include "game/core/NumberFormat.h"

namespace longhaul::core {

void ShowNotation(engine::Text& label, double amount, std::string_view code, std::string_view before,
                  std::string_view after) {
  label.Compose([&](std::string& text) {
    text += before;
    Notation::AppendNotation(text, amount, code);
    text += after;
  });
  label.SetAmount(amount);
}

void ShowFixed(engine::Text& label, double value, int decimals, std::string_view before, std::string_view after) {
  label.Compose([&](std::string& text) {
    text += before;
    AppendFixed(text, value, decimals);
    text += after;
  });
}

}  // namespace longhaul::core
