/*
 * Compares the number conversions in the fallback namespace with the standard library's to_chars
 * and from_chars, which serve as the reference. Paired helpers run one conversion each way and
 * turn the outcome into a string, so a single equality check covers text, errors, stopping places
 * and stored bits. The inputs are seeded random values, powers of two and chosen edge cases. The
 * seeds are fixed, so a failing value comes back on the next run.
 */
#include "engine/Charconv.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <string_view>

#include "tests/reliability/Sanitizers.h"

namespace longhaul::engine {
namespace {

// Text of a conversion, or the error's name, so a mismatch prints both sides readably.
std::string Text(std::to_chars_result result, const char* first) {
  // to_chars writes no terminating zero, so the length has to come from the returned pointer,
  // which marks the end of the text only on success.
  if (result.ec != std::errc()) return "error " + std::to_string(static_cast<int>(result.ec));
  return std::string(first, static_cast<const char*>(result.ptr));
}

// 64 characters are ample: the longest shortest-form double, such as -1.7976931348623157e+308,
// takes 24.
template <class T>
std::string Library(T value) {
  std::array<char, 64> buffer{};
  return Text(std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::scientific),
              buffer.data());
}

template <class T>
std::string Fallback(T value) {
  std::array<char, 64> buffer{};
  return Text(fallback::ToCharsScientific(buffer.data(), buffer.data() + buffer.size(), value), buffer.data());
}

std::string LibraryFixed(double value, int precision) {
  // Room for the largest precision used here: 1100 decimals with a point, a sign and even the 309
  // whole digits of the largest double come to 1411.
  std::array<char, 1500> buffer{};
  return Text(std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, precision),
              buffer.data());
}

std::string FallbackFixed(double value, int precision) {
  std::array<char, 1500> buffer{};
  return Text(fallback::ToCharsFixed(buffer.data(), buffer.data() + buffer.size(), value, precision), buffer.data());
}

// Where std::from_chars stopped, its error, and the bits it stored (unchanged on an error).
template <class T>
std::string Parsed(std::string_view text, bool useFallback) {
  // A marker that both float and double hold exactly. A failed read must leave it alone, so a
  // conversion that stores something on an error shows up as different bits.
  T value = static_cast<T>(-1234.5);
  const std::from_chars_result result = useFallback ? fallback::FromChars(text.data(), text.data() + text.size(), value)
                                                    : std::from_chars(text.data(), text.data() + text.size(), value);
  using Bits = std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>;
  // Comparing bits instead of values also tells -0 from 0, which compare equal as numbers.
  Bits bits = BitCast<Bits>(value);
  if (std::isnan(value)) bits = std::signbit(value) ? 1 : 2;  // payloads may differ, signs may not
  return std::to_string(result.ptr - text.data()) + " " + std::to_string(static_cast<int>(result.ec)) + " " +
         std::to_string(bits);
}

TEST(Charconv, ShortestTextMatchesTheLibraryOnSeededValues) {
  const long rounds = testing::Rounds("LONGHAUL_CHARCONV_ROUNDS", 400'000);
  // The standard fixes this generator's output for a given seed, so every platform tests the same
  // values.
  std::mt19937_64 bits(20260101);
  for (long i = 0; i < rounds; ++i) {
    const std::uint64_t raw = bits();
    // Any bit pattern, then a short decimal such as the game's amounts, whose text is short.
    const double anyDouble = BitCast<double>(raw);
    const float anyFloat = BitCast<float>(static_cast<std::uint32_t>(raw >> 32));
    // Up to five digits times a power of ten from -40 to 23: digits 12345 with a top part of 38
    // give about 123.45. The low end reaches below the smallest normal float, so the float check
    // after it covers subnormals too.
    const double shortDecimal = static_cast<double>(raw % 100000) * std::pow(10.0, static_cast<int>(raw >> 58) - 40);
    ASSERT_EQ(Fallback(anyDouble), Library(anyDouble)) << std::hexfloat << anyDouble;
    ASSERT_EQ(Fallback(anyFloat), Library(anyFloat)) << std::hexfloat << anyFloat;
    ASSERT_EQ(Fallback(shortDecimal), Library(shortDecimal)) << std::hexfloat << shortDecimal;
    ASSERT_EQ(Fallback(static_cast<float>(shortDecimal)), Library(static_cast<float>(shortDecimal)));
  }
}

TEST(Charconv, ShortestTextMatchesTheLibraryOnEveryPowerOfTwo) {
  // Their neighbour below is twice as near as the one above, where a naive search goes wrong.
  for (int e = -1074; e <= 1023; ++e) {
    // The range runs from the smallest subnormal double to the largest power of two a double
    // holds, and ldexp is exact throughout. The float loop below does the same from -149 to 127.
    const double value = std::ldexp(1.0, e);
    ASSERT_EQ(Fallback(value), Library(value)) << "2^" << e;
    ASSERT_EQ(Fallback(-value), Library(-value)) << "-2^" << e;
  }
  for (int e = -149; e <= 127; ++e) {
    const float value = std::ldexp(1.0f, e);
    ASSERT_EQ(Fallback(value), Library(value)) << "2^" << e;
  }
}

TEST(Charconv, ShortestTextOfEdges) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  for (const double value : {0.0, -0.0, inf, -inf, std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min(),
                             std::numeric_limits<double>::min(), 0.1, 1.0 / 3, 9.999999999999999e22, 1e23, 5e-324})
    EXPECT_EQ(Fallback(value), Library(value)) << value;
  for (const float value : {0.0f, -0.0f, std::numeric_limits<float>::max(), std::numeric_limits<float>::denorm_min(),
                            0.1f, 16777216.0f, 3.4028235e38f})
    EXPECT_EQ(Fallback(value), Library(value)) << value;

  // Too small a buffer is refused as the library refuses it, writing nothing past its end.
  std::array<char, 4> small{};
  // 0.125 is written as 1.25e-01, eight characters for a buffer of four. On this error the
  // returned pointer is the end of the buffer.
  const auto result = fallback::ToCharsScientific(small.data(), small.data() + small.size(), 0.125);
  EXPECT_EQ(result.ec, std::errc::value_too_large);
  EXPECT_EQ(result.ptr, small.data() + small.size());
}

TEST(Charconv, FixedTextMatchesTheLibrary) {
  const long rounds = testing::Rounds("LONGHAUL_CHARCONV_ROUNDS", 400'000) / 4;
  std::mt19937_64 bits(7);
  for (long i = 0; i < rounds; ++i) {
    const std::uint64_t raw = bits();
    const int precision = static_cast<int>(raw % 16);
    // Amounts as the game shows them, exact ties among them (k / 2^n), and now and then any double.
    const double amount = static_cast<double>(raw >> 20) * std::pow(10.0, static_cast<int>((raw >> 4) % 24) - 16);
    // Dividing by a power of two up to 2048 is exact, so real ties occur: 5 / 8 is 0.625, which at
    // two decimals lies halfway between 0.62 and 0.63.
    const double tie = static_cast<double>((raw >> 24) % 100000) / static_cast<double>(1u << ((raw >> 8) % 12));
    ASSERT_EQ(FallbackFixed(amount, precision), LibraryFixed(amount, precision)) << std::hexfloat << amount;
    ASSERT_EQ(FallbackFixed(-tie, precision), LibraryFixed(-tie, precision)) << std::hexfloat << tie;
    if (i % 64 == 0) {
      const double any = BitCast<double>(raw);
      ASSERT_EQ(FallbackFixed(any, precision), LibraryFixed(any, precision)) << std::hexfloat << any;
    }
  }
  // An exact tie goes to the even digit, so 2.5 becomes 2 and not 3.
  EXPECT_EQ(FallbackFixed(2.5, 0), "2");
  // Past the last binary place every decimal is a zero; a negative precision means six.
  for (const int precision : {-3, 20, 1074, 1100})
    EXPECT_EQ(FallbackFixed(-std::numeric_limits<double>::denorm_min(), precision),
              LibraryFixed(-std::numeric_limits<double>::denorm_min(), precision));
  EXPECT_EQ(FallbackFixed(std::numeric_limits<double>::max(), 3), LibraryFixed(std::numeric_limits<double>::max(), 3));
  EXPECT_EQ(FallbackFixed(-0.0, 2), LibraryFixed(-0.0, 2));
  std::array<char, 8> small{};
  // The text would be 10000000000.00, fourteen characters for a buffer of eight.
  EXPECT_EQ(fallback::ToCharsFixed(small.data(), small.data() + small.size(), 1e10, 2).ec, std::errc::value_too_large);
}

TEST(Charconv, ReadingMatchesTheLibrary) {
  for (const std::string_view text :
       {"0", "-0", "1", "1.5", "0.1", ".5", "5.", ".", "-", "", "+1", " 1", "1e", "1e+", "1e-3x", "1E5", "1.5e+07",
        "inf", "-Infinity", "INFx", "nan", "-nan(0x12)", "nan(", "0x1p3", "1e39", "3.4028236e38", "3.4028235e38",
        "1e-46", "1e-45", "1.4e-45", "7e-46", "1e400", "1e-400", "0e999999", "2.4703282292062328e-324",
        "123456789012345678901234567890", "0.000000000000000000000000000000000000011754942", "12abc", "1,5", "1.2.3",
        "3.40282356779733661637539395458142568448e38"}) {
    // Each text is read as both types because their limits differ: 1e39 overflows a float but is
    // an ordinary double. The stopping place matters as much as the value: "1e" has no exponent
    // digits, so reading ends after the 1.
    EXPECT_EQ(Parsed<float>(text, true), Parsed<float>(text, false)) << text;
    EXPECT_EQ(Parsed<double>(text, true), Parsed<double>(text, false)) << text;
  }

  const long rounds = testing::Rounds("LONGHAUL_CHARCONV_ROUNDS", 400'000) / 4;
  std::mt19937_64 bits(11);
  for (long i = 0; i < rounds; ++i) {
    const std::uint64_t raw = bits();
    // Long digit strings near ties, and what the shortest form writes.
    const std::string digits = std::to_string(raw) + "e" + std::to_string(static_cast<int>(raw % 90) - 60);
    // The digit string has up to 20 digits, more than a double can tell apart, so rounding has to
    // be right. The exponent runs from -60 to 29, which takes some values beyond the float range
    // at the top and into the subnormals at the bottom.
    ASSERT_EQ(Parsed<float>(digits, true), Parsed<float>(digits, false)) << digits;
    ASSERT_EQ(Parsed<double>(digits, true), Parsed<double>(digits, false)) << digits;
    // The library writes this text, so a mismatch here points at the fallback's reading and not at
    // its writing. The bits are arbitrary, so infinities and NaNs can occur as well.
    const std::string shortest = Library(BitCast<float>(static_cast<std::uint32_t>(raw)));
    ASSERT_EQ(Parsed<float>(shortest, true), Parsed<float>(shortest, false)) << shortest;
  }
}

TEST(Charconv, BitCastKeepsEveryBit) {
  // Being a static_assert, this also requires BitCast to work at compile time.
  static_assert(BitCast<std::uint32_t>(1.0f) == 0x3f800000u);
  EXPECT_EQ(BitCast<std::uint64_t>(-0.0), 0x8000000000000000ull);
  // This pattern is a NaN with a payload. NaN never equals itself, so only the bits can show that
  // it came through whole.
  EXPECT_EQ(BitCast<std::uint32_t>(BitCast<float>(0x7fc12345u)), 0x7fc12345u);
}

}  // namespace
}  // namespace longhaul::engine
