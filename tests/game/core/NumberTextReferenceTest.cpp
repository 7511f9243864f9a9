// The number texts are built for speed; this suite holds them to the plain way of getting the
// same text (the exact decimal expansion rounded by hand, the group from log10, the mantissa
// over pow) across a wide spread of amounts, so a faster path can never change a character.

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/Notation.h"
#include "game/core/NumberFormat.h"

namespace longhaul::core {
namespace {

std::string ReferenceFixed(double value, int decimals)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value < 0 ? "-Infinity" : "Infinity";
    std::array<char, 1400> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(value),
                                      std::chars_format::fixed, 1074);
    const std::string_view exact(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
    const std::size_t point = exact.find('.');
    std::string digits(exact.substr(0, point));
    const std::size_t integralCount = digits.size();
    const auto kept = static_cast<std::size_t>(decimals);
    digits.append(exact.substr(point + 1, kept));
    if (exact[point + 1 + kept] >= '5') {
        std::size_t i = digits.size();
        while (i > 0) {
            --i;
            if (digits[i] != '9') {
                ++digits[i];
                break;
            }
            digits[i] = '0';
            if (i == 0)
                digits.insert(digits.begin(), '1');
        }
    }
    const std::size_t newIntegral = integralCount + (digits.size() - integralCount - kept);
    std::string out;
    if (std::signbit(value) && digits.find_first_not_of('0') != std::string::npos)
        out.push_back('-');
    out.append(digits, 0, newIntegral);
    if (kept > 0) {
        out.push_back('.');
        out.append(digits, newIntegral);
    }
    return out;
}

std::string ReferenceNotation(double x, int decimals)
{
    static const std::map<int, std::string> suffixes{
        {3, "K"}, {6, "M"}, {9, "B"}, {12, "T"}, {15, "Q"}, {18, "AA"}, {21, "BB"}, {24, "CC"},
        {27, "DD"}, {30, "EE"},
    };
    if (std::isnan(x))
        return "NaN";
    if (x <= 1000)
        return ReferenceFixed(x, decimals);
    if (std::isinf(x))
        return "Infinity";
    const double group = std::floor(std::floor(std::log10(x)) / 3) * 3;
    const auto exponent = static_cast<int>(group);
    const std::string mantissa = ReferenceFixed(x / std::pow(10.0, group), 2);
    if (x < 1e30)
        return mantissa + "<size=80%> " + suffixes.at(exponent) + "</size>";
    return mantissa + "e" + std::to_string(exponent);
}

// Amounts where texts go wrong: both sides of every power of ten, exact ties at one to four
// decimals and with large integral parts, mantissas that round up into the next thousand, the
// smallest and largest doubles, and a few thousand random magnitudes and bit patterns.
std::vector<double> Spread()
{
    std::vector<double> out;
    auto both = [&](double v) {
        out.push_back(v);
        out.push_back(-v);
    };
    for (int k = -20; k <= 308; ++k) {
        const double p = std::pow(10.0, k);
        for (const double m : {1.0, 1.5, 2.5, 9.99949, 9.9995, 9.99951})
            both(m * p);
        double below = p;
        double above = p;
        for (int step = 0; step < 4; ++step) {
            below = std::nextafter(below, 0.0);
            above = std::nextafter(above, std::numeric_limits<double>::infinity());
            both(below);
            both(above);
        }
    }
    for (int n = 0; n < 4096; ++n)
        both(n / 16.0);
    for (int shift = 0; shift <= 62; shift += 2)
        for (const double frac : {0.5, 0.25, 0.125, 0.0625, 0.375})
            both(std::ldexp(1.0, shift) + frac);
    for (int e = 3; e <= 306; e += 3)
        for (const double m : {999.995, 999.994999, 999.9950001, 1.005, 1.125, 12.345})
            both(m * std::pow(10.0, e));
    for (const double v : {0.0, 5e-324, 2.2250738585072014e-308, std::numeric_limits<double>::max()})
        both(v);

    std::mt19937_64 bits(20261218);
    for (int i = 0; i < 3000; ++i) {
        // Uniform in the exponent: every group gets its share.
        const double magnitude = static_cast<double>(bits() % 330000) / 1000.0 - 20.0;
        both(std::pow(10.0, magnitude));
        // Any finite double at all.
        const double raw = std::bit_cast<double>(bits() & 0x7fefffffffffffffULL);
        both(raw);
    }
    return out;
}

TEST(NumberTextReference, FormatFixedAgreesAtEveryDecimalCount)
{
    const std::vector<double> amounts = Spread();
    for (const double x : amounts) {
        for (int decimals = 0; decimals <= 15; ++decimals) {
            // The long expansions of huge and tiny amounts add nothing past a few counts.
            if ((std::fabs(x) > 1e25 || std::fabs(x) < 1e-25) && decimals > 3 && decimals != 15)
                continue;
            ASSERT_EQ(FormatFixed(x, decimals), ReferenceFixed(x, decimals))
                << "x " << std::hexfloat << x << " decimals " << decimals;
        }
    }
}

TEST(NumberTextReference, NotationAgreesForEveryCode)
{
    const std::vector<double> amounts = Spread();
    static constexpr std::array<const char*, 4> kCodes{"F0", "F1", "F2", "F3"};
    for (const double x : amounts) {
        for (int decimals = 0; decimals < 4; ++decimals) {
            const std::string expected = ReferenceNotation(x, decimals);
            const char* code = kCodes[static_cast<std::size_t>(decimals)];
            ASSERT_EQ(Notation::NotationMethod(x, code), expected) << "x " << std::hexfloat << x;
            // Composed after a prefix, as a label does.
            std::string composed = "$";
            Notation::AppendNotation(composed, x, code);
            ASSERT_EQ(composed, "$" + expected) << "x " << std::hexfloat << x;
        }
    }
}

TEST(NumberTextReference, NonFiniteAmounts)
{
    constexpr double kInf = std::numeric_limits<double>::infinity();
    for (const double x : {kInf, -kInf, std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_EQ(FormatFixed(x, 2), ReferenceFixed(x, 2));
        EXPECT_EQ(Notation::NotationMethod(x, "F2"), ReferenceNotation(x, 2));
    }
}

} // namespace
} // namespace longhaul::core
