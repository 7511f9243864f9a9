#include "frontend/shell/AmountTooltip.h"

#include <array>
#include <cctype>
#include <cmath>
#include <regex>
#include <utility>

#include "engine/Charconv.h"
#include "frontend/view/RichText.h"
#include "game/core/Notation.h"

namespace longhaul::frontend {

namespace {

// A tooltip line holds at most this many characters; longer numbers go on at a group mark.
constexpr std::size_t kLineChars = 40;
// Doubles end near 10^308; anything written beyond that is not an amount of this game.
constexpr int kMaxExponent = 330;

int ExponentOfSuffix(const std::string& suffix) {
  for (const auto& [exponent, name] : core::Notation::prefixes())
    if (name == suffix) return exponent;
  return -1;
}

std::string Collapse(std::string text) {
  for (char& c : text)
    if (c == '\n' || c == '\t') c = ' ';
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

// Breaks a long number after one of its group marks.
void AddWrapped(std::vector<std::string>& lines, const std::string& text) {
  std::size_t from = 0;
  while (text.size() - from > kLineChars) {
    std::size_t cut = text.rfind(',', from + kLineChars - 1);
    if (cut == std::string::npos || cut < from) cut = from + kLineChars - 1;
    lines.push_back(text.substr(from, cut + 1 - from));
    from = cut + 1;
  }
  lines.push_back(text.substr(from));
}

// "1234.5678" -> "1234.57", "0.999" -> "1", "-0.004" -> "0": a decimal rounded half up to
// cents, without the zeros that end its fraction. Digits only, not yet grouped.
std::string RoundedToCents(std::string digits) {
  std::string sign;
  if (!digits.empty() && digits.front() == '-') {
    sign = "-";
    digits.erase(0, 1);
  }
  const auto point = digits.find('.');
  if (point != std::string::npos && digits.size() - point - 1 > 2) {
    bool up = digits[point + 3] >= '5';
    digits.resize(point + 3);
    for (std::size_t i = digits.size(); up && i-- > 0;) {
      if (digits[i] == '.') continue;
      if (digits[i] < '9') {
        ++digits[i];
        up = false;
        break;
      }
      digits[i] = '0';
      if (i == 0) digits.insert(0, "1");
    }
  }
  if (digits.find('.') != std::string::npos) {
    while (digits.back() == '0') digits.pop_back();
    if (digits.back() == '.') digits.pop_back();
  }
  if (digits.find_first_not_of("0.") == std::string::npos) return "0";
  return sign + digits;
}

}  // namespace

std::string AmountTooltip::Expand(std::string_view mantissa, int exponent) {
  std::string sign;
  if (!mantissa.empty() && mantissa.front() == '-') {
    sign = "-";
    mantissa.remove_prefix(1);
  }
  const auto point = mantissa.find('.');
  std::string whole(mantissa.substr(0, point));
  std::string fraction(point == std::string_view::npos ? std::string_view{} : mantissa.substr(point + 1));
  // Move the point right by the exponent.
  const std::size_t moved = std::min(fraction.size(), static_cast<std::size_t>(std::max(exponent, 0)));
  whole += fraction.substr(0, moved);
  fraction.erase(0, moved);
  if (exponent > static_cast<int>(moved)) whole.append(static_cast<std::size_t>(exponent) - moved, '0');
  const auto nonZero = whole.find_first_not_of('0');
  whole = nonZero == std::string::npos ? "0" : whole.substr(nonZero);
  std::string grouped;
  for (std::size_t i = 0; i < whole.size(); ++i) {
    if (i > 0 && (whole.size() - i) % 3 == 0) grouped += ',';
    grouped += whole[i];
  }
  return sign + grouped + (fraction.empty() ? "" : "." + fraction);
}

std::string AmountTooltip::Exact(double value) {
  if (!std::isfinite(value)) return {};
  std::array<char, 64> buffer{};
  const auto [end, error] = engine::ToCharsScientific(buffer.data(), buffer.data() + buffer.size(), value);
  if (error != std::errc()) return {};
  const std::string_view written(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
  const auto e = written.find('e');
  if (e == std::string_view::npos) return {};
  std::string_view mantissa = written.substr(0, e);
  const int exponent = std::stoi(std::string(written.substr(e + 1)));
  std::string sign;
  if (!mantissa.empty() && mantissa.front() == '-') {
    sign = "-";
    mantissa.remove_prefix(1);
  }
  std::string digits;
  for (char c : mantissa)
    if (c != '.') digits += c;
  // The digits with the point where the exponent puts it.
  std::string plain;
  if (exponent < 0) {
    plain = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  } else {
    const auto whole = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= whole) plain = digits + std::string(whole - digits.size(), '0');
    else plain = digits.substr(0, whole) + "." + digits.substr(whole);
  }
  // Nobody counts money, research or kilometres past the cents; the digits beyond are noise of
  // the sums that made the amount.
  const std::string rounded = RoundedToCents(sign + plain);
  const bool negative = rounded.front() == '-';
  const std::string_view body = negative ? std::string_view(rounded).substr(1) : std::string_view(rounded);
  return (negative ? "-" : "") + Expand(body, 0);
}

std::vector<std::string> AmountTooltip::LinesFor(std::string_view labelText, std::optional<double> amount) {
  std::vector<std::string> lines = LinesFor(labelText);
  // Exact only where the label's one amount is the one abbreviated; several amounts in one
  // text keep their worked-out values.
  if (lines.size() < 2 || !amount) return lines;
  const std::string exact = Exact(*amount);
  if (exact.empty() || lines[1].rfind("about ", 0) != 0) return lines;
  lines.resize(1);
  AddWrapped(lines, "= " + exact);
  return lines;
}

std::vector<std::string> AmountTooltip::LinesFor(std::string_view labelText) {
  static const std::regex suffixed(R"((-?\d+\.\d+)<size=[^>]*>\s*([A-Z]{1,2})\s*</size>)");
  static const std::regex exponentForm(R"((-?\d+\.\d+)e(\d+))");
  std::vector<std::pair<std::string, std::string>> amounts;  // as written, expanded
  const std::string text(labelText);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), suffixed); it != std::sregex_iterator(); ++it) {
    const int exponent = ExponentOfSuffix((*it)[2].str());
    if (exponent < 0) continue;
    amounts.emplace_back((*it)[1].str() + " " + (*it)[2].str(), Expand((*it)[1].str(), exponent));
  }
  for (auto it = std::sregex_iterator(text.begin(), text.end(), exponentForm); it != std::sregex_iterator(); ++it) {
    // "2.5e3x" is an amount, "1.50east" is not a word this game writes, but be sure: the
    // exponent ends the number.
    const auto end = static_cast<std::size_t>(it->position(0) + it->length(0));
    if (end < text.size() && std::isalnum(static_cast<unsigned char>(text[end]))) continue;
    if ((*it)[2].length() > 3) continue;
    const int exponent = std::stoi((*it)[2].str());
    if (exponent > kMaxExponent) continue;
    amounts.emplace_back((*it)[0].str(), Expand((*it)[1].str(), exponent));
  }
  if (amounts.empty()) return {};
  std::vector<std::string> lines{Collapse(PlainText(text))};
  for (const auto& [written, expanded] : amounts)
    AddWrapped(lines, (amounts.size() > 1 ? written + " is about " : "about ") + expanded);
  return lines;
}

}  // namespace longhaul::frontend
