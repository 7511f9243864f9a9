// The notation's texts are written by a fast path; this suite keeps the path it replaced, as it
// was, and holds the two to the same text in every style across a dense spread of amounts: each
// side of every power of ten and of every power of a thousand, every rounding edge of a two-decimal
// mantissa, and a long run of random magnitudes and bit patterns.

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "game/core/Notation.h"
#include "game/core/NumberFormat.h"

namespace longhaul::core {
namespace {

// The former writer, kept only to compare with.
namespace before {

constexpr double kExponentFormFrom = 1e30;
constexpr int kGroups = 103;

struct GroupTable {
    std::array<double, kGroups> scale{};
    std::array<double, kGroups> safeFrom{};
    std::array<double, kGroups> safeBelow{};

    GroupTable()
    {
        constexpr double kHair = 1e-9;
        for (int g = 0; g < kGroups; ++g)
            scale[static_cast<std::size_t>(g)] = std::pow(10.0, static_cast<double>(3 * g));
        for (std::size_t g = 0; g < kGroups; ++g) {
            safeFrom[g] = scale[g] * (1 + kHair);
            safeBelow[g] = g + 1 < kGroups ? scale[g + 1] * (1 - kHair) : scale[g] * 1e3;
        }
    }
};

const GroupTable& Groups()
{
    static const GroupTable table;
    return table;
}

// The suffix of group g in its size tag (group 1 is 10^3), for the groups before the exponent
// form.
std::string SuffixTag(std::size_t g)
{
    return "<size=80%> " + longhaul::core::Notation::prefixes().at(static_cast<int>(3 * g)) + "</size>";
}

std::string WithExponent(double x, int step)
{
    int exponent = static_cast<int>(std::floor(std::floor(std::log10(x)) / step)) * step;
    std::string mantissa = FormatFixed(x / std::pow(10.0, exponent), 2);
    if (std::stod(mantissa) >= std::pow(10.0, step)) {
        exponent += step;
        mantissa = FormatFixed(x / std::pow(10.0, exponent), 2);
    }
    return mantissa + "e" + FormatGeneral(static_cast<std::int64_t>(exponent));
}

std::string Notation(double x, int decimals, NotationStyle style)
{
    std::string out;
    if (std::isnan(x))
        return "NaN";
    if (x <= 1000) {
        AppendFixed(out, x, decimals);
        return out;
    }
    if (std::isinf(x))
        return "Infinity";
    if (style == NotationStyle::Scientific)
        return WithExponent(x, 1);
    if (style == NotationStyle::Engineering)
        return WithExponent(x, 3);

    const GroupTable& groups = Groups();
    const int binaryExponent = static_cast<int>(std::bit_cast<std::uint64_t>(x) >> 52) - 1023;
    const int decimalExponent = (binaryExponent * 1233) >> 12;
    auto g = static_cast<std::size_t>(decimalExponent / 3);
    if (g + 1 < kGroups && x >= groups.scale[g + 1])
        ++g;
    if (x < groups.safeFrom[g] || x > groups.safeBelow[g]) {
        const double group = std::floor(std::floor(std::log10(x)) / 3) * 3;
        g = static_cast<std::size_t>(group) / 3;
    }
    const double mantissa = x / groups.scale[g];
    if (x < kExponentFormFrom && g <= 10) {
        AppendFixed(out, mantissa, 2, SuffixTag(g));
        return out;
    }
    AppendFixed(out, mantissa, 2);
    std::array<char, 8> exponent{};
    const auto end = std::to_chars(exponent.data(), exponent.data() + exponent.size(),
                                    static_cast<int>(3 * g)).ptr;
    out.push_back('e');
    out.append(exponent.data(), end);
    return out;
}

} // namespace before

constexpr std::array<NotationStyle, 3> kStyles{NotationStyle::Letters, NotationStyle::Scientific,
                                               NotationStyle::Engineering};

void ExpectSameTexts(double x, int decimals = 2)
{
    for (const NotationStyle style : kStyles) {
        std::string now = "$";
        Notation::AppendNotation(now, x, decimals, style);
        ASSERT_EQ(now, "$" + before::Notation(x, decimals, style))
            << "x " << std::hexfloat << x << " decimals " << decimals << " style "
            << Notation::NameOf(style);
    }
}

// Walks `steps` doubles down and up from v, v included.
void ExpectSameAround(double v, int steps)
{
    ExpectSameTexts(v);
    double below = v;
    double above = v;
    for (int i = 0; i < steps; ++i) {
        below = std::nextafter(below, 0.0);
        above = std::nextafter(above, std::numeric_limits<double>::infinity());
        ExpectSameTexts(below);
        ExpectSameTexts(above);
    }
}

TEST(NotationSweep, BesideEveryPowerOfTenAndEveryRoundingEdge)
{
    for (int k = 3; k <= 308; ++k) {
        const double p = std::pow(10.0, k);
        ExpectSameAround(p, 40);
        // Where a mantissa's second decimal rounds: into the next ten, hundred, thousand.
        for (const double edge : {1.005, 1.015, 1.125, 2.675, 9.995, 99.995, 999.995, 999.985})
            ExpectSameAround(edge * p / (k % 3 == 0 ? 1 : std::pow(10.0, k % 3)), 8);
    }
    ExpectSameAround(std::numeric_limits<double>::max(), 40);
    ExpectSameAround(1000, 40);
    ExpectSameTexts(std::numeric_limits<double>::infinity());
    ExpectSameTexts(-std::numeric_limits<double>::infinity());
    ExpectSameTexts(std::numeric_limits<double>::quiet_NaN());
}

TEST(NotationSweep, EveryCentOfTheThousandsAndTheirTies)
{
    // 1.00 K to 999.99 K at every cent and each half-cent tie between: every text the K group can
    // show. Then the same mantissas, more thinly, where doubles are coarse and in the last group
    // before the exponent form.
    struct Run {
        double scale;
        int step;
    };
    for (const Run run : {Run{10, 1}, Run{1e10, 11}, Run{1e28, 13}})
        for (int cents = 100; cents < 100000; cents += run.step)
            for (const double half : {0.0, 0.5})
                ExpectSameTexts((cents + half) * run.scale);
}

TEST(NotationSweep, EachSideOfEveryHalfCentAndOfThePowersHair)
{
    // A mantissa's cents come from a product unless it lands within a hair of a half cent, and
    // the group from a comparison unless the amount is within a hair of a power of a thousand:
    // the doubles on each side of both of those edges, in every group.
    for (int k = 1; k < 103; ++k) {
        const double power = std::pow(10.0, 3 * k);
        for (const double hair : {1 - 1e-9, 1 + 1e-9})
            ExpectSameAround(power * hair, 4);
        for (int cents = 100; cents < 100000; cents += 997)
            ExpectSameAround((cents + 0.5) / 100 * power, 4);
    }
}

TEST(NotationSweep, RandomMagnitudesAndBitPatterns)
{
    std::mt19937_64 bits(20261225);
    for (int i = 0; i < 200000; ++i) {
        // Uniform in the exponent from 10^2 up: every group gets its share.
        ExpectSameTexts(std::pow(10.0, 2 + static_cast<double>(bits() % 306000000) / 1e6));
        // Any positive finite double at all, and at every decimal count for the small ones.
        const double raw = std::bit_cast<double>(bits() & 0x7fefffffffffffffULL);
        ExpectSameTexts(raw, static_cast<int>(bits() % 16));
    }
}

} // namespace
} // namespace longhaul::core
