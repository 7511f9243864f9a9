#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace longhaul::frontend {

// What the tooltip over an abbreviated amount says. A label that knows the amount it was written
// from shows it in full and exactly; for one that does not, the full value is worked out from
// the text itself: the two-decimal mantissa times its suffix's power of a thousand, or times its
// written exponent. That is as exact as the text is, hence "about".
class AmountTooltip {
 public:
  AmountTooltip() = delete;

  // Nothing for a label without an abbreviated amount (a suffix in a size tag, "1.50<size=80%>
  // K</size>", or an exponent, "1.50e3"). Otherwise the label as a player reads it, then one
  // line per amount: "about 1,500".
  static std::vector<std::string> LinesFor(std::string_view labelText);
  // The same, with the amount the label was written from: "= 1,180.25", exactly, when the text
  // holds one abbreviated amount.
  static std::vector<std::string> LinesFor(std::string_view labelText, std::optional<double> amount);
  // The value to the cent at most, grouped by thousands: the shortest decimal that reads back as
  // it, written out without an exponent and rounded half up to two decimals (zeros that end the
  // fraction dropped). 19555.63120655673 -> "19,555.63", 1.5e21 -> "1,500,000,000,000,000,000,000".
  static std::string Exact(double value);
  // "1.50", 3 -> "1,500"; the digits of the mantissa, shifted and grouped by thousands.
  static std::string Expand(std::string_view mantissa, int exponent);
};

}  // namespace longhaul::frontend
