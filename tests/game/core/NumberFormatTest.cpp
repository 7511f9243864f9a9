/*
 * Pins the exact text the number formatters give for doubles, floats and 64-bit integers. Tables
 * of value and expected text feed three parameterised suites, one for a fixed decimal count and
 * one each for the general form of double and float, while plain tests cover rejected arguments,
 * format codes and integers. The last test goes the other way: it reads round-trip text back with
 * std::from_chars and compares bytes, so there the value counts and not the spelling.
 */
#include "game/core/NumberFormat.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

namespace longhaul::core {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct FixedCase {
    double value;
    int decimals;
    const char* expected;
};

class FormatFixedTest : public ::testing::TestWithParam<FixedCase> {};

TEST_P(FormatFixedTest, MatchesExpectedText)
{
    const auto& c = GetParam();
    EXPECT_EQ(FormatFixed(c.value, c.decimals), c.expected) << "value " << c.value;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FormatFixedTest,
    ::testing::Values(
        // Exact ties round away from zero, unlike the library's ties-to-even.
        FixedCase{2.5, 0, "3"}, FixedCase{0.5, 0, "1"}, FixedCase{1.5, 0, "2"},
        FixedCase{-2.5, 0, "-3"}, FixedCase{0.125, 2, "0.13"}, FixedCase{0.375, 2, "0.38"},
        // The stored double decides, not the literal: 2.675 is held just below.
        FixedCase{2.675, 2, "2.67"}, FixedCase{1.005, 2, "1.00"}, FixedCase{0.1, 1, "0.1"},
        // Carries run through every digit and may add one.
        FixedCase{9.995, 2, "9.99"}, FixedCase{9.9951, 2, "10.00"}, FixedCase{999.5, 0, "1000"},
        FixedCase{0.96, 1, "1.0"}, FixedCase{-99.96, 1, "-100.0"},
        // A minus only if something non-zero is left.
        FixedCase{-0.001, 2, "0.00"}, FixedCase{-0.0, 1, "0.0"}, FixedCase{-0.0, 0, "0"},
        FixedCase{-0.005, 2, "-0.01"}, FixedCase{-0.004, 2, "0.00"},
        FixedCase{0.0, 3, "0.000"}, FixedCase{1000.0, 1, "1000.0"}, FixedCase{-5000.0, 0, "-5000"},
        // Never an exponent.
        FixedCase{1e20, 0, "100000000000000000000"},
        FixedCase{1e-20, 3, "0.000"},
        FixedCase{5e-324, 15, "0.000000000000000"},
        FixedCase{0.1, 15, "0.100000000000000"},
        FixedCase{0.3, 15, "0.300000000000000"},
        FixedCase{1.0 / 3.0, 15, "0.333333333333333"},
        FixedCase{2.0 / 3.0, 15, "0.666666666666667"},
        FixedCase{kNaN, 2, "NaN"}, FixedCase{kInf, 0, "Infinity"}, FixedCase{-kInf, 3, "-Infinity"}));

TEST(FormatFixed, LargestDoubleKeepsAllDigits)
{
    const std::string text = FormatFixed(std::numeric_limits<double>::max(), 2);
    // The largest double is near 1.8e308, which takes 309 integral digits; the point and two
    // decimals add the other 3.
    EXPECT_EQ(text.size(), 309u + 3u);
    EXPECT_EQ(text.substr(0, 17), "17976931348623157");
    EXPECT_EQ(text.substr(text.size() - 3), ".00");
}

TEST(FormatFixed, RejectsDecimalCountsOutsideRange)
{
    // Counts 0 and 15 are accepted in the table above, so -1 and 16 are the nearest values that
    // must throw.
    EXPECT_THROW(FormatFixed(1.0, -1), std::invalid_argument);
    EXPECT_THROW(FormatFixed(1.0, 16), std::invalid_argument);
}

TEST(FormatCode, AcceptsF0ToF15)
{
    EXPECT_EQ(FormatCode(2.5, "F0"), "3");
    EXPECT_EQ(FormatCode(0.5, "F2"), "0.50");
    EXPECT_EQ(FormatCode(1.0, "F15"), "1.000000000000000");
}

TEST(FormatCode, RejectsOtherCodesNamingThem)
{
    for (const char* code : {"", "F", "F16", "F-1", "f2", "N2", "F01", "F2 ", " F2", "G", "F1x"}) {
        try {
            FormatCode(1.0, code);
            ADD_FAILURE() << "no error for code \"" << code << "\"";
        } catch (const std::invalid_argument& e) {
            // The code is searched for together with its quotes: a bare empty string would be
            // found in any message, whereas the empty code has to show up as two adjacent quotes.
            EXPECT_NE(std::strstr(e.what(), (std::string("\"") + code + "\"").c_str()), nullptr)
                << e.what();
        }
    }
}

struct GeneralDoubleCase {
    double value;
    const char* expected;
};

class FormatGeneralDoubleTest : public ::testing::TestWithParam<GeneralDoubleCase> {};

TEST_P(FormatGeneralDoubleTest, IsShortestWithExponentOutsidePlainRange)
{
    const auto& c = GetParam();
    EXPECT_EQ(FormatGeneral(c.value), c.expected);
}

// Plain digits run from 0.0001 up to just below 1e15; outside that the exponent form takes over,
// with a sign and at least two exponent digits, as in 1E-05. 1.100000023841858 is what 1.1f widens
// to, so as a double it keeps those digits, while the float table expects 1.1.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatGeneralDoubleTest,
    ::testing::Values(
        GeneralDoubleCase{0.0, "0"}, GeneralDoubleCase{-0.0, "-0"}, GeneralDoubleCase{1.0, "1"},
        GeneralDoubleCase{-1.5, "-1.5"}, GeneralDoubleCase{0.1, "0.1"},
        GeneralDoubleCase{0.1 + 0.2, "0.30000000000000004"}, GeneralDoubleCase{30.0, "30"},
        GeneralDoubleCase{1.100000023841858, "1.100000023841858"},
        GeneralDoubleCase{0.0010000000474974513, "0.0010000000474974513"},
        GeneralDoubleCase{123456.789, "123456.789"},
        GeneralDoubleCase{999999999999999.0, "999999999999999"},
        GeneralDoubleCase{1e15, "1E+15"}, GeneralDoubleCase{1.5e20, "1.5E+20"},
        GeneralDoubleCase{-2.5e15, "-2.5E+15"}, GeneralDoubleCase{1e100, "1E+100"},
        GeneralDoubleCase{0.0001, "0.0001"}, GeneralDoubleCase{0.00012, "0.00012"},
        GeneralDoubleCase{0.00001, "1E-05"}, GeneralDoubleCase{1.2345e-7, "1.2345E-07"},
        GeneralDoubleCase{5e-324, "5E-324"},
        GeneralDoubleCase{std::numeric_limits<double>::max(), "1.7976931348623157E+308"},
        GeneralDoubleCase{kNaN, "NaN"}, GeneralDoubleCase{kInf, "Infinity"},
        GeneralDoubleCase{-kInf, "-Infinity"}));

struct GeneralFloatCase {
    float value;
    const char* expected;
};

class FormatGeneralFloatTest : public ::testing::TestWithParam<GeneralFloatCase> {};

TEST_P(FormatGeneralFloatTest, UsesTheFloatsOwnShortestDigits)
{
    const auto& c = GetParam();
    EXPECT_EQ(FormatGeneral(c.value), c.expected);
}

// Floats switch to the exponent form at 1e7 instead of 1e15: 1234567 stays plain, and 16777216
// becomes 1.6777216E+07 with its eight digits kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatGeneralFloatTest,
    ::testing::Values(
        GeneralFloatCase{0.1f, "0.1"}, GeneralFloatCase{1.1f, "1.1"}, GeneralFloatCase{0.0f, "0"},
        GeneralFloatCase{-0.0f, "-0"}, GeneralFloatCase{1234567.0f, "1234567"},
        GeneralFloatCase{1e7f, "1E+07"}, GeneralFloatCase{16777216.0f, "1.6777216E+07"},
        GeneralFloatCase{0.0001f, "0.0001"}, GeneralFloatCase{0.00001f, "1E-05"},
        GeneralFloatCase{std::numeric_limits<float>::max(), "3.4028235E+38"},
        GeneralFloatCase{std::numeric_limits<float>::infinity(), "Infinity"},
        GeneralFloatCase{std::numeric_limits<float>::quiet_NaN(), "NaN"}));

TEST(FormatGeneral, IntegersPrintPlainly)
{
    EXPECT_EQ(FormatGeneral(std::int64_t{30}), "30");
    EXPECT_EQ(FormatGeneral(std::int64_t{-7}), "-7");
    // The lowest 64-bit value has no positive counterpart, so negating it before printing would
    // overflow.
    EXPECT_EQ(FormatGeneral(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
}

// T selects the std::from_chars overload, so float text is parsed straight to float and not
// rounded twice by way of double. The end pointer must reach the end of the text, otherwise
// trailing characters would go unnoticed. After a parse error the zero from T{} is returned.
template <typename T>
T ReadBack(const std::string& text)
{
    T value{};
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    EXPECT_TRUE(r.ec == std::errc() && r.ptr == text.data() + text.size()) << text;
    return value;
}

// The console and the save tool rely on reading their own text back bit for bit.
TEST(FormatRoundTrip, ReadsBackBitForBit)
{
    for (const double v : {0.0, -0.0, 0.1, 1.0 / 3.0, 1e15, 1e-5, 5e-324, 2.2250738585072014e-308,
                           std::numeric_limits<double>::max(), -123456.78901234567}) {
        const double back = ReadBack<double>(FormatRoundTrip(v));
        // Comparing with == would let 0.0 pass for -0.0; comparing the bytes catches a lost sign.
        EXPECT_EQ(std::memcmp(&back, &v, sizeof v), 0) << FormatRoundTrip(v);
    }
    // 1e-40f lies below the smallest normal float, so it covers the subnormal range as 5e-324 does
    // for double.
    for (const float v : {0.0f, -0.0f, 0.1f, 1.1f, 16777216.0f, 1e-40f, 3.4028235e38f}) {
        const float back = ReadBack<float>(FormatRoundTrip(v));
        EXPECT_EQ(std::memcmp(&back, &v, sizeof v), 0) << FormatRoundTrip(v);
    }
}

} // namespace
} // namespace longhaul::core
