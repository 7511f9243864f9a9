#include "game/core/Notation.h"

#include "game/core/NumberFormat.h"
#include "game/core/PlayerSettings.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <string>

#include "engine/Charconv.h"

namespace longhaul::core {

namespace {

constexpr double kExponentFormFrom = 1e30;

// Groups of three decimal digits a finite double can reach: 10^0 up to 10^306.
constexpr int kGroups = 103;

// Amounts are drawn every frame by many labels, so the group comes from a table instead of a
// logarithm. The group must still be the one floor(log10(x)) gives, rounding included (log10 of
// the largest double below 10^30 is exactly 30), so within a hair of a power of a thousand the
// logarithm decides as it always did; everywhere else no rounding of log10 can move the floor.
struct GroupTable {
    std::array<double, kGroups> scale{};      // pow(10, 3g), as the mantissa divides by it
    std::array<double, kGroups> safeFrom{};   // above this, surely not group g - 1
    std::array<double, kGroups> safeBelow{};  // below this, surely not group g + 1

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

// Suffix by group (index 1 is 10^3) in its size tag, each appended in one go; the groups from
// 10^33 up take the exponent form.
constexpr std::array<std::string_view, 11> kSuffixTags{
    "",
    "<size=80%> K</size>",
    "<size=80%> M</size>",
    "<size=80%> B</size>",
    "<size=80%> T</size>",
    "<size=80%> Q</size>",
    "<size=80%> AA</size>",
    "<size=80%> BB</size>",
    "<size=80%> CC</size>",
    "<size=80%> DD</size>",
    "<size=80%> EE</size>",
};
// The player's choice, read where it is kept, so nothing here can fall behind it.
NotationStyle CurrentStyle() { return PlayerSettingsStore::Current().get().notation; }

// The mantissa of x for an exponent that is a multiple of step (1: scientific, 3: engineering),
// carried into the next exponent when rounding to two decimals reaches 10^step.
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

} // namespace

NotationStyle Notation::Style() { return CurrentStyle(); }

std::string_view Notation::NameOf(NotationStyle style)
{
    switch (style) {
    case NotationStyle::Letters: return "letters";
    case NotationStyle::Scientific: return "scientific";
    case NotationStyle::Engineering: return "engineering";
    }
    return "letters";
}

std::optional<NotationStyle> Notation::StyleNamed(std::string_view name)
{
    for (NotationStyle style : {NotationStyle::Letters, NotationStyle::Scientific, NotationStyle::Engineering})
        if (NameOf(style) == name)
            return style;
    return std::nullopt;
}

const std::map<int, std::string>& Notation::prefixes()
{
    static const std::map<int, std::string> table{
        {3, "K"},   {6, "M"},   {9, "B"},   {12, "T"},  {15, "Q"},  {18, "AA"},
        {21, "BB"}, {24, "CC"}, {27, "DD"}, {30, "EE"}, {33, "FF"}, {36, "GG"},
        {39, "HH"}, {42, "II"}, {45, "JJ"}, {48, "KK"},
    };
    return table;
}

std::string Notation::NotationMethod(double x, std::string_view y)
{
    std::string out;
    // Room for the longest suffixed text, so it is built in one allocation.
    if (x > 1000)
        out.reserve(32);
    AppendNotation(out, x, y);
    return out;
}

void Notation::AppendNotation(std::string& out, double x, std::string_view y)
{
    // A NaN fails the comparison and is written by the other form.
    if (x <= 1000) {
        AppendCode(out, x, y);
        return;
    }
    AppendNotation(out, x, 0, CurrentStyle());
}

void Notation::AppendNotation(std::string& out, double x, int decimals, NotationStyle style)
{
    // A NaN fails every comparison and would otherwise fall through to the suffix lookup.
    if (std::isnan(x)) {
        out += "NaN";
        return;
    }
    if (x <= 1000) {
        AppendFixed(out, x, decimals);
        return;
    }
    if (std::isinf(x)) {
        out += "Infinity";
        return;
    }
    if (style == NotationStyle::Scientific) {
        out += WithExponent(x, 1);
        return;
    }
    if (style == NotationStyle::Engineering) {
        out += WithExponent(x, 3);
        return;
    }

    // Taken from x itself, not the rounded mantissa: 999995 stays "1000.00 K" rather than
    // becoming "1.00 M".
    const GroupTable& groups = Groups();
    // floor(log10(2) * binary exponent) is the decimal exponent or one below it.
    const int binaryExponent = static_cast<int>(engine::BitCast<std::uint64_t>(x) >> 52) - 1023;
    const int decimalExponent = (binaryExponent * 1233) >> 12;
    auto g = static_cast<std::size_t>(decimalExponent / 3);
    if (g + 1 < kGroups && x >= groups.scale[g + 1])
        ++g;
    if (x < groups.safeFrom[g] || x > groups.safeBelow[g]) {
        const double group = std::floor(std::floor(std::log10(x)) / 3) * 3;
        g = static_cast<std::size_t>(group) / 3;
    }
    // The same value pow(10, group) gives: the table was filled by it.
    const double scale = groups.scale[g];
    const double mantissa = x / scale;

    if (x < kExponentFormFrom && g < kSuffixTags.size()) {
        AppendFixed(out, mantissa, 2, kSuffixTags[g]);
        return;
    }
    AppendFixed(out, mantissa, 2);
    std::array<char, 8> exponent{};
    const auto end = std::to_chars(exponent.data(), exponent.data() + exponent.size(),
                                    static_cast<int>(3 * g)).ptr;
    out.push_back('e');
    out.append(exponent.data(), end);
}

} // namespace longhaul::core
