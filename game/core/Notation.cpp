#include "game/core/Notation.h"

#include "game/core/NumberFormat.h"

#include <cmath>
#include <cstdint>

namespace longhaul::core {

namespace {

constexpr double kExponentFormFrom = 1e30;

} // namespace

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
    // A NaN fails every comparison and would otherwise fall through to the suffix lookup.
    if (std::isnan(x))
        return "NaN";
    if (x <= 1000)
        return FormatCode(x, y);
    if (std::isinf(x))
        return "Infinity";

    // Taken from x itself, not the rounded mantissa: 999995 stays "1000.00 K" rather than
    // becoming "1.00 M". log10 just below a power of ten may round up to it, which moves that
    // amount into the next group (the largest double below 10^30 is "1.00 EE").
    const double group = std::floor(std::floor(std::log10(x)) / 3) * 3;
    const auto exponent = static_cast<int>(group);
    const std::string mantissa = FormatFixed(x / std::pow(10.0, group), 2);

    if (x < kExponentFormFrom) {
        const auto& table = prefixes();
        if (const auto it = table.find(exponent); it != table.end())
            return mantissa + "<size=80%> " + it->second + "</size>";
    }
    return mantissa + "e" + FormatGeneral(static_cast<std::int64_t>(exponent));
}

} // namespace longhaul::core
