#include "game/core/LabelText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "engine/Text.h"
#include "game/core/Notation.h"
#include "game/core/NumberFormat.h"
#include "game/core/PlayerSettings.h"

namespace longhaul::core {
namespace {

// Whenever a readout is read, it holds what writing it at once would have given.
TEST(LabelText, AReadoutReadsAsTheTextOfItsLastAmount) {
  engine::Text label;
  const double amounts[] = {0, 999.95, 1000, 1000.5, 12345678, -5000, 1e30, std::nan(""), -0.0};
  for (const double amount : amounts) {
    ShowNotation(label, amount, "F1", "$", "/s");
    EXPECT_EQ(label.text, "$" + Notation::NotationMethod(amount, "F1") + "/s") << amount;
    ShowFixed(label, amount, 2, "", " L");
    EXPECT_EQ(label.text, FormatFixed(amount, 2) + " L") << amount;
  }
  // Set many times and read once: the last amount counts.
  for (int i = 0; i < 5; ++i) ShowFixed(label, i, 0);
  EXPECT_EQ(label.text, "4");
  // A plain text replaces a readout, and a readout a plain text.
  label.text = "Garage";
  EXPECT_EQ(label.text, "Garage");
  ShowFixed(label, 4, 0);
  EXPECT_EQ(label.text, "4");
  // A copy holds the text, not the amount.
  engine::Text copy;
  copy.text = label.text;
  ShowFixed(label, 5, 0);
  EXPECT_EQ(copy.text, "4");
}

// A level reads as std::to_string writes it after its fixed text, and offers no amount to a
// tooltip, as a text set as it is offers none.
TEST(LabelText, ALevelReadsAsItsWholeNumberAndIsNoAmount) {
  engine::Text label;
  for (const std::int32_t level : {0, 7, -3, 2147483647, -2147483647 - 1}) {
    ShowWhole(label, level, "Lvl. ");
    EXPECT_EQ(label.text, "Lvl. " + std::to_string(level));
    EXPECT_FALSE(label.text.amount()) << level;
  }
  ShowFixed(label, 7, 0, "Lvl. ");
  EXPECT_EQ(label.text, "Lvl. 7");
  EXPECT_TRUE(label.text.amount()) << "the same text as an amount is one";
}

void UseStyle(NotationStyle style) {
  PlayerSettingsStore::Current().Change([style](PlayerSettings& s) { s.notation = style; });
}

TEST(LabelText, ALabelSetOnceFollowsTheNotationStyleChosenSince) {
  engine::Text label, fixed;
  ShowNotation(label, 1500, "F0");
  ShowFixed(fixed, 1500, 0);
  EXPECT_EQ(label.text, "1.50<size=80%> K</size>");
  UseStyle(NotationStyle::Scientific);
  EXPECT_EQ(label.text, Notation::NotationMethod(1500, "F0")) << "read, never set again";
  EXPECT_EQ(fixed.text, "1500");
  UseStyle(NotationStyle::Letters);
  EXPECT_EQ(label.text, "1.50<size=80%> K</size>");
}

TEST(LabelText, ABadFormatFailsWhenSetAndLeavesTheTextAsItWas) {
  engine::Text label;
  ShowFixed(label, 1, 1);
  EXPECT_THROW(ShowNotation(label, 5, "G2"), std::invalid_argument);
  EXPECT_THROW(ShowFixed(label, 5, 16), std::invalid_argument);
  EXPECT_EQ(label.text, "1.0");
  // An amount above 1000 never uses the code, as NotationMethod never does.
  ShowNotation(label, 5000, "G2");
  EXPECT_EQ(label.text, "5.00<size=80%> K</size>");
}

}  // namespace
}  // namespace longhaul::core
