#pragma once

#include <map>
#include <string>
#include <string_view>

namespace longhaul::core {

// The short text of an amount: up to 1000 in the caller's format code, then a two-decimal
// mantissa with a power-of-a-thousand suffix in a size tag ("1.50<size=80%> K</size>"), and from
// 10^30 the exponent form ("34.00e30").
class Notation {
public:
    // Never throws for any amount; non-finite amounts come back as "NaN", "Infinity" and
    // "-Infinity". An unknown format code throws std::invalid_argument, as FormatCode does, but
    // only matters for amounts the code is used for (at most 1000).
    static std::string NotationMethod(double x, std::string_view y);

    // Suffix per group exponent (3 → "K" ... 48 → "KK").
    static const std::map<int, std::string>& prefixes();
};

} // namespace longhaul::core
