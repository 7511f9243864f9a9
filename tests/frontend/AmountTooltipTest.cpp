/*
 * Checks how a shortened amount in a label, such as 1.50 K, is written out in a tooltip, and when
 * that tooltip may appear. Sample texts mostly come from the game's notation, go through LinesFor
 * and are compared line by line; Expand and Exact are also checked alone. A label that carries its
 * amount yields the exact value, while bare text yields what its mantissa tells. The timer test
 * passes in positions and elapsed seconds by hand, so it does not wait on a clock.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/Text.h"
#include "frontend/shell/AmountTooltip.h"
#include "frontend/shell/TooltipTimer.h"
#include "frontend/view/RichText.h"
#include "game/core/LabelText.h"
#include "game/core/Notation.h"
#include "game/core/PlayerSettings.h"

namespace longhaul::testing {
namespace {

using frontend::AmountTooltip;
using Lines = std::vector<std::string>;

// The texts come from the game's own notation, so the tooltip follows whatever it writes.
std::string Shown(double amount, core::NotationStyle style, const char* prefix = "") {
  // The settings store is shared, so the style is switched for this one text and then put back to
  // Letters. The label test further down sets no style yet expects a K, so it needs Letters in
  // force.
  core::PlayerSettingsStore& settings = core::PlayerSettingsStore::Current();
  settings.Change([style](core::PlayerSettings& s) { s.notation = style; });
  std::string text = prefix + core::Notation::NotationMethod(amount, "F0");
  settings.Change([](core::PlayerSettings& s) { s.notation = core::NotationStyle::Letters; });
  return text;
}

TEST(AmountTooltip, AbbreviatedAmountsExpandFromTheirMantissaAndOnlyThey) {
  using S = core::NotationStyle;
  struct Case {
    std::string label;
    Lines expected;
  };
  // With no amount passed, LinesFor has just the text: 1534200 is shown as $1.53 M and comes back
  // as 1,530,000. A single abbreviation gets a bare "about" line, several each repeat their own
  // text, and an empty list means no tooltip.
  const Case cases[] = {
      {Shown(1534200, S::Letters, "$"), {"$1.53 M", "about 1,530,000"}},
      {Shown(1500, S::Letters), {"1.50 K", "about 1,500"}},
      {Shown(999995, S::Letters), {"1000.00 K", "about 1,000,000"}},
      {Shown(1534200, S::Scientific), {"1.53e6", "about 1,530,000"}},
      {Shown(15342, S::Engineering), {"15.34e3", "about 15,340"}},
      {Shown(3.4e31, S::Letters), {"34.00e30", "about 34,000,000,000,000,000,000,000,", "000,000,000"}},
      {"1.50<size=80%> K</size> / 2.00<size=80%> M</size>\nper day",
       {"1.50 K / 2.00 M per day", "1.50 K is about 1,500", "2.00 M is about 2,000,000"}},
      // Units and small amounts are not abbreviations.
      {"0.0<size=70%>KM</size>", {}},
      {Shown(999, S::Letters, "$"), {}},
      {"12.5 km", {}},
      {"1.50east", {}},
      {"NaN", {}},
      // The forms as the game writes them, and near misses of them.
      {"-1.50<size=80%>\tK \n</size>", {"-1.50 K", "about -1,500"}},
      {"x1.2.50<size=80%>M</size>", {"x1.2.50M", "about 2,500,000"}},
      {"1.50<size=80%>KMB</size>", {}},
      {"1.50<size=80%>K</size", {}},
      {"1.50<size=80% K</size>", {}},
      {"1.<size=80%>K</size> .5<size=80%>K</size>", {}},
      {"1.5e3x 2.5e1234 3.5e", {}},
      {"1.5e3 and -2.5e2", {"1.5e3 and -2.5e2", "1.5e3 is about 1,500", "-2.5e2 is about -250"}},
  };
  for (const Case& c : cases) EXPECT_EQ(AmountTooltip::LinesFor(c.label), c.expected) << c.label;
}

// Expand works on the written digits: it moves the point right by the exponent, fills up with
// zeros and groups by thousands. 1.23456 with exponent 2 becomes 123.456, and 0.50 with exponent 0
// keeps its last zero.
TEST(AmountTooltip, ExpandShiftsTheDigitsWithoutRoundingThem) {
  EXPECT_EQ(AmountTooltip::Expand("1.50", 3), "1,500");
  EXPECT_EQ(AmountTooltip::Expand("999.99", 6), "999,990,000");
  EXPECT_EQ(AmountTooltip::Expand("-2.25", 3), "-2,250");
  EXPECT_EQ(AmountTooltip::Expand("1.23456", 2), "123.456");
  EXPECT_EQ(AmountTooltip::Expand("0.50", 0), "0.50");
}

TEST(AmountTooltip, ALabelThatKnowsItsAmountShowsItExactlyUntilItsTextIsWrittenWithoutOne) {
  engine::Text label;
  core::ShowNotation(label, 1180.25, "F0", "$");
  ASSERT_EQ(frontend::PlainText(label.text), "$1.18 K");
  EXPECT_EQ(AmountTooltip::LinesFor(label.text, label.text.amount()), (Lines{"$1.18 K", "= 1,180.25"}))
      << "the amount, not the rounded text's 1,180";
  core::ShowNotation(label, 12, "F0", "$");
  EXPECT_EQ(AmountTooltip::LinesFor(label.text, label.text.amount()), Lines{}) << "nothing abbreviated, no tooltip";
  // Gives the label an amount for the next assignment to drop. If it lingered, the tooltip would
  // claim 2,500,000 for a text that reads 1.50 K.
  core::ShowNotation(label, 2.5e6, "F0");
  label.text = "1.50<size=80%> K</size>";  // written by hand afterwards
  EXPECT_FALSE(label.text.amount());
  EXPECT_EQ(AmountTooltip::LinesFor(label.text, label.text.amount()), (Lines{"1.50 K", "about 1,500"}));
}

TEST(AmountTooltip, ExactWritesTheValueToTheCentAtMostGrouped) {
  struct Case {
    double value;
    const char* exact;
  };
  // Rounding follows the decimal form: the double nearest 1.005 lies just below it, yet 1.01 is
  // expected. 999.995 carries over to 1,000 without trailing zeros, and -0.004 loses its sign
  // along with its digits.
  for (const Case c : {Case{1180.25, "1,180.25"}, Case{1.5e21, "1,500,000,000,000,000,000,000"},
                       Case{-1234567.5, "-1,234,567.5"}, Case{0.05, "0.05"}, Case{0, "0"},
                       Case{123456789012.0, "123,456,789,012"}, Case{19555.63120655673, "19,555.63"},
                       Case{1962.8417093599319, "1,962.84"}, Case{999.995, "1,000"}, Case{0.999, "1"},
                       Case{1.005, "1.01"}, Case{-0.004, "0"}, Case{-2.675, "-2.68"}, Case{1e-7, "0"},
                       Case{100.10000000000001, "100.1"}})
    EXPECT_EQ(AmountTooltip::Exact(c.value), c.exact) << c.value;
  EXPECT_EQ(AmountTooltip::Exact(std::nan("")), "");
}

TEST(TooltipTimer, TheMouseRestsAMomentAFingerHoldsHalfASecondAndWanderingStartsAgain) {
  frontend::TooltipTimer t;
  t.MouseAt(frontend::Point{100, 100});
  t.Advance(0.2f);
  EXPECT_FALSE(t.At());
  t.MouseAt(frontend::Point{110, 105});  // a small wobble keeps the rest
  t.Advance(0.15f);
  ASSERT_TRUE(t.At());
  EXPECT_EQ(t.At()->x, 110);
  t.MouseAt(frontend::Point{400, 100});  // a real move starts again
  EXPECT_FALSE(t.At());

  // A finger on the glass: no mouse tooltip, and its own only after a long press.
  t.FingerDown(7, frontend::Point{500, 500});
  t.Advance(0.4f);
  EXPECT_FALSE(t.At());
  EXPECT_FALSE(t.LongPressFinger());
  t.FingerMove(7, frontend::Point{560, 500});  // dragged away: not a long press yet
  t.Advance(0.4f);
  // Just 0.4 seconds have passed since the drag; counted from the first touch it would be 0.8,
  // well past the half second.
  EXPECT_FALSE(t.LongPressFinger());
  t.Advance(0.15f);
  ASSERT_EQ(t.LongPressFinger(), 7);
  EXPECT_EQ(t.At()->x, 560);
  t.FingerUp(7);
  EXPECT_FALSE(t.LongPressFinger());
  ASSERT_TRUE(t.At()) << "the mouse, resting all along, has its tooltip back";
  t.MouseAt(std::nullopt);
  EXPECT_FALSE(t.At());
}

}  // namespace
}  // namespace longhaul::testing
