#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace longhaul::frontend {

// What the tooltip over an abbreviated amount says. A label does not know which stored value it
// shows, so the full value is worked out from the text itself: the two-decimal mantissa times
// its suffix's power of a thousand, or times its written exponent. That is as exact as the text
// is, hence "about".
class AmountTooltip {
 public:
  AmountTooltip() = delete;

  // Nothing for a label without an abbreviated amount (a suffix in a size tag, "1.50<size=80%>
  // K</size>", or an exponent, "1.50e3"). Otherwise the label as a player reads it, then one
  // line per amount: "about 1,500".
  static std::vector<std::string> LinesFor(std::string_view labelText);
  // "1.50", 3 -> "1,500"; the digits of the mantissa, shifted and grouped by thousands.
  static std::string Expand(std::string_view mantissa, int exponent);
};

}  // namespace longhaul::frontend
