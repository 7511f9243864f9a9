#include "frontend/shell/AmountTooltip.h"

#include <array>
#include <cctype>
#include <cmath>
#include <optional>
#include <string_view>
#include <utility>

#include "engine/Charconv.h"
#include "frontend/view/RichText.h"
#include "game/core/Notation.h"

namespace longhaul::frontend {

namespace {

// The amounts in a label are found by hand rather than with std::regex, which would bring the
// whole C++ locale library into the page's download. Each pattern below is one that needs no
// backtracking, so the first way it matches is the only one.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The end of "-?[0-9]+\.[0-9]+" written at `at`, or npos.
std::size_t DecimalEnd(const std::string& text, std::size_t at) {
  if (at < text.size() && text[at] == '-') ++at;
  const std::size_t whole = at;
  while (at < text.size() && IsDigit(text[at])) ++at;
  if (at == whole || at >= text.size() || text[at] != '.') return std::string::npos;
  const std::size_t fraction = ++at;
  while (at < text.size() && IsDigit(text[at])) ++at;
  return at == fraction ? std::string::npos : at;
}

struct FoundAmount {
  std::size_t begin = 0, end = 0;
  std::string mantissa;  // "-1.50"
  std::string scale;     // the suffix ("K") or the exponent's digits ("3")
};

// "1.50<size=80%> K</size>": the mantissa, a size tag, a suffix of one or two capitals (spaces
// either side of it) and the closing tag. The end of it all, or npos.
std::size_t SuffixedEnd(const std::string& text, std::size_t mantissaEnd, std::string& scale) {
  static constexpr std::string_view kOpen = "<size=", kClose = "</size>";
  if (text.compare(mantissaEnd, kOpen.size(), kOpen) != 0) return std::string::npos;
  std::size_t at = text.find('>', mantissaEnd + kOpen.size());
  if (at == std::string::npos) return at;
  for (++at; at < text.size() && IsSpace(text[at]);) ++at;
  const std::size_t suffix = at;
  while (at < text.size() && text[at] >= 'A' && text[at] <= 'Z') ++at;
  if (at == suffix || at - suffix > 2) return std::string::npos;
  scale = text.substr(suffix, at - suffix);
  while (at < text.size() && IsSpace(text[at])) ++at;
  if (text.compare(at, kClose.size(), kClose) != 0) return std::string::npos;
  return at + kClose.size();
}

// "1.53e6": the mantissa, "e" and the exponent's digits.
std::size_t ExponentFormEnd(const std::string& text, std::size_t mantissaEnd, std::string& scale) {
  if (mantissaEnd >= text.size() || text[mantissaEnd] != 'e') return std::string::npos;
  std::size_t at = mantissaEnd + 1;
  while (at < text.size() && IsDigit(text[at])) ++at;
  if (at == mantissaEnd + 1) return std::string::npos;
  scale = text.substr(mantissaEnd + 1, at - mantissaEnd - 1);
  return at;
}

// The leftmost amount written from `from` on in the form that `tail` matches after the mantissa.
template <typename Tail>
std::optional<FoundAmount> FindAmount(const std::string& text, std::size_t from, Tail tail) {
  for (std::size_t begin = from; begin < text.size(); ++begin) {
    const std::size_t mantissaEnd = DecimalEnd(text, begin);
    if (mantissaEnd == std::string::npos) continue;
    FoundAmount found;
    found.end = tail(text, mantissaEnd, found.scale);
    if (found.end == std::string::npos) continue;
    found.begin = begin;
    found.mantissa = text.substr(begin, mantissaEnd - begin);
    return found;
  }
  return std::nullopt;
}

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
  std::vector<std::pair<std::string, std::string>> amounts;  // as written, expanded
  const std::string text(labelText);
  for (std::size_t from = 0; const auto found = FindAmount(text, from, SuffixedEnd);) {
    from = found->end;
    const int exponent = ExponentOfSuffix(found->scale);
    if (exponent < 0) continue;
    amounts.emplace_back(found->mantissa + " " + found->scale, Expand(found->mantissa, exponent));
  }
  for (std::size_t from = 0; const auto found = FindAmount(text, from, ExponentFormEnd);) {
    from = found->end;
    // "2.5e3x" is an amount, "1.50east" is not a word this game writes, but be sure: the
    // exponent ends the number.
    if (found->end < text.size() && std::isalnum(static_cast<unsigned char>(text[found->end]))) continue;
    if (found->scale.size() > 3) continue;
    const int exponent = std::stoi(found->scale);
    if (exponent > kMaxExponent) continue;
    amounts.emplace_back(text.substr(found->begin, found->end - found->begin), Expand(found->mantissa, exponent));
  }
  if (amounts.empty()) return {};
  std::vector<std::string> lines{Collapse(PlainText(text))};
  for (const auto& [written, expanded] : amounts)
    AddWrapped(lines, (amounts.size() > 1 ? written + " is about " : "about ") + expanded);
  return lines;
}

}  // namespace longhaul::frontend
