#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace longhaul::core {

// The short text of an amount: up to 1000 in the caller's format code, then a two-decimal
// mantissa with a power-of-a-thousand suffix in a size tag ("1.50<size=80%> K</size>"), and from
// 10^30 the exponent form ("34.00e30").
// How large amounts read, a player's choice: the game's own letters (the default), or the
// exponent written out, scientific (1.50e3, 2.25e6) or engineering (1.50e3, 15.00e3, 150.00e3).
// Only the texts change; no rule and no stored value depends on it.
enum class NotationStyle { Letters, Scientific, Engineering };

class Notation {
public:
    // Never throws for any amount; non-finite amounts come back as "NaN", "Infinity" and
    // "-Infinity". An unknown format code throws std::invalid_argument, as FormatCode does, but
    // only matters for amounts the code is used for (at most 1000).
    static std::string NotationMethod(double x, std::string_view y);
    // The same text appended to out, for a label that composes its text in place.
    static void AppendNotation(std::string& out, double x, std::string_view y);
    // The same with the format code already read (0 to 15 decimals, which only amounts of at
    // most 1000 use) and the style given rather than the player's current one.
    static void AppendNotation(std::string& out, double x, int decimals, NotationStyle style);

    // The player's settings hold the style (core::PlayerSettingsStore).
    static NotationStyle Style();
    // "letters", "scientific", "engineering"
    static std::string_view NameOf(NotationStyle style);
    static std::optional<NotationStyle> StyleNamed(std::string_view name);

    // Suffix per group exponent (3 → "K" ... 48 → "KK").
    static const std::map<int, std::string>& prefixes();
};

} // namespace longhaul::core
