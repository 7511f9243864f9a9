#include "engine/Charconv.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

namespace longhaul::engine::fallback {

namespace {

// Significant digits and the decimal exponent of the first one: digits[0].digits[1..] × 10^exponent.
struct Decimal {
  std::array<char, 24> digits{};
  int count = 0;
  int exponent = 0;
};

template <class T>
constexpr int kMaxDigits = std::numeric_limits<T>::max_digits10;

template <class T>
T ReadBack(const char* text) {
  if constexpr (std::is_same_v<T, float>) {
    return std::strtof(text, nullptr);
  } else {
    return std::strtod(text, nullptr);
  }
}

// The magnitude correctly rounded to `count` significant digits (ties to even), which the C
// library prints exactly.
Decimal Rounded(double magnitude, int count) {
  std::array<char, 48> text{};
  std::snprintf(text.data(), text.size(), "%.*e", count - 1, magnitude);
  Decimal d;
  const char* p = text.data();
  for (; *p != 'e'; ++p)
    if (*p != '.') d.digits[static_cast<std::size_t>(d.count++)] = *p;
  d.exponent = std::atoi(p + 1);
  return d;
}

// The next decimal of the same length above d.
Decimal Up(Decimal d) {
  int i = d.count - 1;
  for (; i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9'; --i) d.digits[static_cast<std::size_t>(i)] = '0';
  if (i >= 0) {
    ++d.digits[static_cast<std::size_t>(i)];
  } else {
    d.digits[0] = '1';
    ++d.exponent;
  }
  return d;
}

std::size_t Write(const Decimal& d, bool negative, char* out) {
  char* p = out;
  if (negative) *p++ = '-';
  *p++ = d.digits[0];
  if (d.count > 1) {
    *p++ = '.';
    for (int i = 1; i < d.count; ++i) *p++ = d.digits[static_cast<std::size_t>(i)];
  }
  *p++ = 'e';
  *p++ = d.exponent < 0 ? '-' : '+';
  // At least two digits, as the library writes them; a double's exponent has at most three.
  const int exponent = std::abs(d.exponent);
  if (exponent >= 100) *p++ = static_cast<char>('0' + exponent / 100);
  *p++ = static_cast<char>('0' + exponent / 10 % 10);
  *p++ = static_cast<char>('0' + exponent % 10);
  return static_cast<std::size_t>(p - out);
}

template <class T>
T Value(const Decimal& d) {
  std::array<char, 48> text{};
  Write(d, false, text.data());
  return ReadBack<T>(text.data());
}

// Whether some decimal of `count` digits reads back as the magnitude, and the closest one that
// does. The closest decimal of that length does unless the magnitude is a power of two, whose
// neighbour below is twice as near as the one above: then a decimal just under it may miss
// while the next one above still reads back.
template <class T>
bool Fits(T magnitude, int count, Decimal& out) {
  const Decimal nearest = Rounded(static_cast<double>(magnitude), count);
  const T back = Value<T>(nearest);
  if (back == magnitude) {
    out = nearest;
    return true;
  }
  if (back < magnitude) {
    const Decimal above = Up(nearest);
    if (Value<T>(above) == magnitude) {
      out = above;
      return true;
    }
  }
  return false;
}

std::to_chars_result Put(char* first, char* last, const char* text, std::size_t size) {
  if (static_cast<std::size_t>(last - first) < size) return {last, std::errc::value_too_large};
  for (std::size_t i = 0; i < size; ++i) first[i] = text[i];
  return {first + size, std::errc()};
}

std::to_chars_result NonFinite(char* first, char* last, double value) {
  const bool negative = std::signbit(value);
  const std::string text = std::string(negative ? "-" : "") + (std::isnan(value) ? "nan" : "inf");
  return Put(first, last, text.data(), text.size());
}

template <class T>
std::to_chars_result Scientific(char* first, char* last, T value) {
  if (!std::isfinite(value)) return NonFinite(first, last, static_cast<double>(value));
  const T magnitude = std::fabs(value);
  // Having a decimal of n digits that reads back implies one of n + 1: search for the fewest.
  // Most values need all or nearly all the digits, so the search first asks whether they do.
  Decimal best;
  int low = 1;
  int high = kMaxDigits<T>;
  const int likely = high - 2;
  if (Fits(magnitude, likely, best)) {
    high = likely;
  } else {
    low = likely + 1;
  }
  while (low < high) {
    const int middle = (low + high) / 2;
    Decimal found;
    if (Fits(magnitude, middle, found)) {
      high = middle;
      best = found;
    } else {
      low = middle + 1;
    }
  }
  // Every value reads back from its longest form, which the search may not have written yet.
  if (best.count != high) Fits(magnitude, high, best);
  std::array<char, 48> text{};
  const std::size_t size = Write(best, std::signbit(value), text.data());
  return Put(first, last, text.data(), size);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool StartsWith(const char* p, const char* last, const char* word) {
  for (; *word; ++word, ++p)
    if (p == last || Lower(*p) != *word) return false;
  return true;
}

template <class T>
std::from_chars_result Parse(const char* first, const char* last, T& value) {
  const char* p = first;
  const bool negative = p != last && *p == '-';
  if (negative) ++p;

  if (StartsWith(p, last, "inf")) {
    p += StartsWith(p, last, "infinity") ? 8 : 3;
    value = negative ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
    return {p, std::errc()};
  }
  if (StartsWith(p, last, "nan")) {
    p += 3;
    if (p != last && *p == '(') {
      const char* q = p + 1;
      while (q != last && (IsDigit(*q) || (Lower(*q) >= 'a' && Lower(*q) <= 'z') || *q == '_')) ++q;
      if (q != last && *q == ')') p = q + 1;
    }
    value = negative ? -std::numeric_limits<T>::quiet_NaN() : std::numeric_limits<T>::quiet_NaN();
    return {p, std::errc()};
  }

  bool anyDigit = false;
  bool nonZero = false;
  for (; p != last && IsDigit(*p); ++p) {
    anyDigit = true;
    nonZero |= *p != '0';
  }
  if (p != last && *p == '.') {
    ++p;
    for (; p != last && IsDigit(*p); ++p) {
      anyDigit = true;
      nonZero |= *p != '0';
    }
  }
  if (!anyDigit) return {first, std::errc::invalid_argument};
  // An exponent counts only when it has digits; otherwise the number ends before the 'e'.
  if (p != last && Lower(*p) == 'e') {
    const char* q = p + 1;
    if (q != last && (*q == '+' || *q == '-')) ++q;
    if (q != last && IsDigit(*q)) {
      while (q != last && IsDigit(*q)) ++q;
      p = q;
    }
  }

  // Checked above to be plain decimal text, which the C library reads correctly rounded.
  const std::string text(first, p);
  const T read = ReadBack<T>(text.c_str());
  if (std::isinf(read) || (read == 0 && nonZero)) return {p, std::errc::result_out_of_range};
  value = read;
  return {p, std::errc()};
}

}  // namespace

std::to_chars_result ToCharsScientific(char* first, char* last, double value) {
  return Scientific(first, last, value);
}

std::to_chars_result ToCharsScientific(char* first, char* last, float value) {
  return Scientific(first, last, value);
}

std::to_chars_result ToCharsFixed(char* first, char* last, double value, int precision) {
  if (!std::isfinite(value)) return NonFinite(first, last, value);
  if (precision < 0) precision = 6;
  // A double has at most 1074 binary places, so as many decimals show it exactly and any more are
  // zeros. The C library prints the exact value rounded to the precision, ties to even.
  constexpr int kExactDecimals = 1074;
  const int printed = std::min(precision, kExactDecimals);
  std::array<char, 1 + 309 + 1 + kExactDecimals + 1> text{};
  const int size = std::snprintf(text.data(), text.size(), "%.*f", printed, value);
  if (size < 0) return {last, std::errc::value_too_large};
  const auto zeros = static_cast<std::size_t>(precision - printed);
  const std::size_t total = static_cast<std::size_t>(size) + zeros;
  if (static_cast<std::size_t>(last - first) < total) return {last, std::errc::value_too_large};
  Put(first, last, text.data(), static_cast<std::size_t>(size));
  std::fill(first + size, first + total, '0');
  return {first + total, std::errc()};
}

std::from_chars_result FromChars(const char* first, const char* last, float& value) {
  return Parse(first, last, value);
}

std::from_chars_result FromChars(const char* first, const char* last, double& value) {
  return Parse(first, last, value);
}

}  // namespace longhaul::engine::fallback
