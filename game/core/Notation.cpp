#include "game/core/Notation.h"

#include "game/core/NumberFormat.h"
#include "game/core/PlayerSettings.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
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
//
// The table is kept per binary exponent, one cache line each: a binade [2^E, 2^(E+1)) spans less
// than a factor of a thousand, so it meets at most two groups, split at one threshold, and comes
// within a hair of at most one power of a thousand. All that choosing the group needs, the
// logarithm's answers beside that power included, is read in one go, with no step waiting on
// another's load.
struct alignas(64) Binade {
    double threshold = 0;  // from here on the upper group
    // Strictly between these the amount is within a hair of the power, and the logarithm decides.
    double hairAbove = 0;
    double hairBelow = 0;
    // 100 / pow(10, 3g): the mantissa's hundredths come from one multiply (MantissaCents).
    std::array<double, 2> hundredths{};
    std::uint64_t powerBits = 0;  // the power's own bits (0: its answers are not kept)
    std::uint32_t lower = 0;      // the lower group
    std::uint32_t power = 0;      // the power's group
    // Bit kNearPower + d: LogGroup of the double d steps from the power is the power's group
    // rather than the one below.
    std::uint32_t nearPower = 0;
};
static_assert(sizeof(Binade) == 64);

// Binades of the amounts above 1000: 2^9 (1000 itself lies in it) up to the largest double's.
constexpr int kFirstBinade = 1023 + 9;
constexpr int kBinades = 2047 - kFirstBinade;

// The group as the logarithm gives it.
std::size_t LogGroup(double x)
{
    const double group = std::floor(std::floor(std::log10(x)) / 3) * 3;
    return static_cast<std::size_t>(group) / 3;
}

// Round amounts (exactly 10^6, 10^9, a price of 10^12) sit on a power of a thousand, where the
// logarithm decides; its answer for the doubles nearest each power is worked out once.
constexpr int kNearPower = 8;

struct GroupTable {
    std::array<Binade, kBinades> binades{};
    std::array<double, kGroups> scale{};  // pow(10, 3g), as the mantissa divides by it
    std::array<double, kGroups> hundredths{};

    GroupTable()
    {
        constexpr double kHair = 1e-9;
        std::array<double, kGroups> safeFrom{};   // above this, surely not group g - 1
        std::array<double, kGroups> safeBelow{};  // below this, surely not group g + 1
        for (int g = 0; g < kGroups; ++g)
            scale[static_cast<std::size_t>(g)] = std::pow(10.0, static_cast<double>(3 * g));
        for (std::size_t g = 0; g < kGroups; ++g) {
            safeFrom[g] = scale[g] * (1 + kHair);
            safeBelow[g] = g + 1 < kGroups ? scale[g + 1] * (1 - kHair) : scale[g] * 1e3;
            hundredths[g] = 100 / scale[g];
        }
        for (int i = 0; i < kBinades; ++i) {
            // floor(log10(2) * binary exponent) is the decimal exponent or one below it, so the
            // group it gives is the binade's lowest or one below.
            const int binaryExponent = kFirstBinade + i - 1023;
            const auto g = static_cast<std::size_t>(((binaryExponent * 1233) >> 12) / 3);
            const std::size_t upper = std::min<std::size_t>(g + 1, kGroups - 1);
            Binade& b = binades[static_cast<std::size_t>(i)];
            b.lower = static_cast<std::uint32_t>(g);
            b.threshold = g + 1 < kGroups ? scale[g + 1] : std::numeric_limits<double>::infinity();
            b.hundredths = {hundredths[g], hundredths[upper]};
            // The one power whose hair reaches into the binade, if any: the lower group's own
            // (when the first estimate was one below) or one of the next two.
            const double from = std::ldexp(1.0, binaryExponent);
            const double to = std::ldexp(1.0, binaryExponent + 1);
            for (std::size_t k = std::max<std::size_t>(g, 1); k <= g + 2 && k < kGroups; ++k) {
                if (!(safeBelow[k - 1] < to && safeFrom[k] > from))
                    continue;
                b.hairAbove = safeBelow[k - 1];
                b.hairBelow = safeFrom[k];
                b.power = static_cast<std::uint32_t>(k);
                b.powerBits = engine::BitCast<std::uint64_t>(scale[k]);
                for (int d = -kNearPower; d <= kNearPower; ++d) {
                    const auto x = engine::BitCast<double>(b.powerBits + static_cast<std::uint64_t>(d));
                    const std::size_t answer = LogGroup(x);
                    if (answer == k)
                        b.nearPower |= std::uint32_t{1} << (d + kNearPower);
                    else if (answer != k - 1)
                        b.powerBits = 0;  // not the power's group or the one below: ask each time
                }
            }
        }
    }
};

const GroupTable& Groups()
{
    static const GroupTable table;
    return table;
}

// Suffix by group (index 1 is 10^3) in its size tag; the groups from 10^33 up take the exponent
// form.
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

// The same tags padded to one width, so each is copied with a move of known size.
constexpr std::size_t kTagWidth = 24;
struct PaddedTag {
    std::array<char, kTagWidth> text{};
    std::size_t size = 0;
};
constexpr std::array<PaddedTag, kSuffixTags.size()> kPaddedTags = [] {
    std::array<PaddedTag, kSuffixTags.size()> tags{};
    for (std::size_t g = 0; g < kSuffixTags.size(); ++g) {
        for (std::size_t i = 0; i < kSuffixTags[g].size(); ++i)
            tags[g].text[i] = kSuffixTags[g][i];
        tags[g].size = kSuffixTags[g].size();
    }
    return tags;
}();
static_assert(kSuffixTags.back().size() <= kTagWidth);

// The exponent form's tail of each group, "e30" to "e306", padded the same way.
constexpr std::size_t kExponentWidth = 8;
struct PaddedExponent {
    std::array<char, kExponentWidth> text{};
    std::size_t size = 0;
};
constexpr std::array<PaddedExponent, kGroups> kPaddedExponents = [] {
    std::array<PaddedExponent, kGroups> tails{};
    for (std::size_t g = 0; g < tails.size(); ++g) {
        PaddedExponent& tail = tails[g];
        tail.text[tail.size++] = 'e';
        const std::size_t exponent = 3 * g;
        if (exponent >= 100)
            tail.text[tail.size++] = static_cast<char>('0' + exponent / 100);
        if (exponent >= 10)
            tail.text[tail.size++] = static_cast<char>('0' + exponent / 10 % 10);
        tail.text[tail.size++] = static_cast<char>('0' + exponent % 10);
    }
    return tails;
}();

// Room for any text above 1000: a mantissa of up to 309 whole digits (which no finite amount
// reaches, but the writer would take it), the point, two decimals and a padded tag.
constexpr std::size_t kTextCapacity = 309 + 3 + kTagWidth + 8;

// The group of a finite x above 1000, as floor(floor(log10(x)) / 3) gives it, and 100 / pow(10, 3g).
struct Group {
    std::size_t g;
    double hundredths;
};

Group GroupOf(double x)
{
    const auto bits = engine::BitCast<std::uint64_t>(x);
    const GroupTable& table = Groups();
    const Binade& b = table.binades[static_cast<std::size_t>(static_cast<int>(bits >> 52) - kFirstBinade)];
    const std::size_t upper = x >= b.threshold ? 1 : 0;
    if (!(x > b.hairAbove && x < b.hairBelow)) [[likely]]
        return {b.lower + upper, b.hundredths[upper]};
    const auto offset = static_cast<std::int64_t>(bits - b.powerBits);
    const std::size_t g = offset >= -kNearPower && offset <= kNearPower
                              ? b.power - 1 + ((b.nearPower >> (offset + kNearPower)) & 1)
                              : LogGroup(x);
    return {g, table.hundredths[g]};
}

// Mantissas are below 10^4 whatever the style; the integer writer takes them that far.
constexpr double kCentsBelow = 1e4;

// m (from 0 to below 2^14) in hundredths, rounded half up on its exact binary value as
// FormatFixed rounds it: m = significand / 2^shift, so the cents are (100 significand + half)
// / 2^shift in 64 bits, with no rounding of their own.
std::uint64_t CentsOf(double m)
{
    const auto bits = engine::BitCast<std::uint64_t>(m);
    const auto biased = static_cast<int>(bits >> 52);
    // Below 2^-9 a value is under a fifth of a cent.
    if (biased < 1014)
        return 0;
    const std::uint64_t significand = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    // From 39 (just below 2^14) to 61 (2^-9): 100 significand + half stays below 2^61.
    const auto shift = static_cast<unsigned>(1075 - biased);
    return (significand * 100 + (std::uint64_t{1} << (shift - 1))) >> shift;
}

// CentsOf(x / pow(10, 3g)) without waiting on the division. The product of x and the table's
// 100 / pow(10, 3g) is three roundings of a relative 2^-53 each (the factor's, its own, and the
// quotient's that CentsOf would see) from 100 times the rounded quotient: below 2^17 that is
// under 3.01 * 2^-36 of a cent. So when the product is more than 2^-30 of a cent from a half cent,
// it rounds to the same whole cent as the rounded quotient does, exactly; at or within a hair
// of a half cent (every exact tie among them) the division decides as before.
std::uint64_t MantissaCents(double x, const Group& group)
{
    const double product = x * group.hundredths;
    const auto bits = engine::BitCast<std::uint64_t>(product);
    const std::uint64_t significand = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    // product = significand / 2^shift; from 36 (just below 2^17) to 63 (2^-11).
    const auto shift = static_cast<unsigned>(1075 - static_cast<int>(bits >> 52));
    if (shift - 36 <= 63 - 36) [[likely]] {
        const std::uint64_t one = std::uint64_t{1} << shift;
        // product + 1/2 in units of 2^-shift; its fraction is how far it is past a whole cent.
        const std::uint64_t raised = significand + (one >> 1);
        const std::uint64_t fraction = raised & (one - 1);
        const std::uint64_t margin = one >> 30;
        if (fraction >= margin && fraction <= one - margin)
            return raised >> shift;
    }
    return CentsOf(x / Groups().scale[group.g]);
}

constexpr char kPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                          "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                          "8081828384858687888990919293949596979899";

// The pairs as the two bytes they are in memory, for a text composed in a register.
constexpr std::array<std::uint64_t, 100> kPairWords = [] {
    std::array<std::uint64_t, 100> words{};
    for (std::size_t i = 0; i < words.size(); ++i) {
        const auto first = static_cast<std::uint64_t>(static_cast<unsigned char>(kPairs[2 * i]));
        const auto second = static_cast<std::uint64_t>(static_cast<unsigned char>(kPairs[2 * i + 1]));
        words[i] = std::endian::native == std::endian::little ? first | second << 8 : first << 8 | second;
    }
    return words;
}();

// A mantissa's text composed in a register: up to "9999.99", its bytes in memory order.
struct Mantissa {
    std::uint64_t text;
    std::size_t size;
};

// A mantissa of the given hundredths (below 10^6, as any mantissa below kCentsBelow rounds to)
// with two decimals, exactly as FormatFixed writes it: "wwww.cc" from three pairs, the whole
// part's leading zeros shifted out, one digit always kept.
Mantissa Compose(std::uint64_t hundredths)
{
    // Rounding can reach 10000.00 just below 10^4.
    if (hundredths >= 1000000) {
        std::uint64_t text = 0;
        std::memcpy(&text, "10000.00", 8);
        return {text, 8};
    }
    // Below 10^6 from here on, so the digits come from 32-bit arithmetic.
    const auto cents = static_cast<std::uint32_t>(hundredths);
    // The three pairs, each divided straight from cents so none waits on another's division.
    const std::uint32_t whole = cents / 100;
    const std::uint32_t high = cents / 10000;
    const std::uint32_t middle = whole - 100 * high;
    const std::uint32_t low = cents - 100 * whole;
    const auto skip = static_cast<unsigned>((whole < 1000) + (whole < 100) + (whole < 10));
    std::uint64_t text = 0;
    if constexpr (std::endian::native == std::endian::little) {
        text = (kPairWords[high] | kPairWords[middle] << 16 | std::uint64_t{'.'} << 32 | kPairWords[low] << 40) >>
               (8 * skip);
    } else {
        text = (kPairWords[high] << 48 | kPairWords[middle] << 32 | std::uint64_t{'.'} << 24 | kPairWords[low] << 8)
               << (8 * skip);
    }
    return {text, 7 - skip};
}

// No finite amount has a mantissa of 10^4 or more; the general writer stays correct for one, out
// of the way of the common path.
[[gnu::noinline, gnu::cold]] char* WriteLongMantissa(char* p, double m)
{
    const std::string text = FormatFixed(m, 2);
    std::memcpy(p, text.data(), text.size());
    return p + text.size();
}

// The mantissa of the given hundredths (below 10^6) at p; returns the end. p has room for eight.
char* WriteCents(char* p, std::uint64_t hundredths)
{
    const Mantissa text = Compose(hundredths);
    std::memcpy(p, &text.text, 8);
    return p + text.size;
}

// m with two decimals, exactly as FormatFixed(m, 2) writes it, at p; returns the end. p has
// room for eight.
char* WriteMantissa(char* p, double m)
{
    if (!(m < kCentsBelow)) [[unlikely]]
        return WriteLongMantissa(p, m);
    return WriteCents(p, CentsOf(m));
}

// Writes n (below 1000) at p in decimal; returns the end.
char* WriteSmall(char* p, unsigned n)
{
    if (n >= 100) {
        *p++ = static_cast<char>('0' + n / 100);
        n %= 100;
        std::memcpy(p, kPairs + 2 * n, 2);
        return p + 2;
    }
    if (n >= 10) {
        std::memcpy(p, kPairs + 2 * n, 2);
        return p + 2;
    }
    *p = static_cast<char>('0' + n);
    return p + 1;
}

// "e" and the exponent (from 3 to 310).
char* WriteExponent(char* p, int exponent)
{
    *p = 'e';
    return WriteSmall(p + 1, static_cast<unsigned>(exponent));
}

// The player's choice, read where it is kept, so nothing here can fall behind it.
NotationStyle CurrentStyle() { return PlayerSettingsStore::Current().get().notation; }

// The mantissa of x for an exponent that is a multiple of step (1: scientific, 3: engineering),
// carried into the next exponent when rounding to two decimals reaches 10^step.
char* WriteWithExponent(char* p, double x, int step)
{
    int exponent = static_cast<int>(std::floor(std::floor(std::log10(x)) / step)) * step;
    double mantissa = x / std::pow(10.0, exponent);
    // The two decimals reach 10^step exactly when their hundredths reach 100 * 10^step.
    const std::uint64_t carryAt = step == 1 ? 1000 : 100000;
    if (!(mantissa < kCentsBelow) || CentsOf(mantissa) >= carryAt) {
        exponent += step;
        mantissa = x / std::pow(10.0, exponent);
    }
    return WriteExponent(WriteMantissa(p, mantissa), exponent);
}

// The text of x above 1000, or of a NaN, at p; returns the end.
char* WriteAbove1000(char* p, double x, NotationStyle style)
{
    // A NaN fails every comparison and would otherwise fall through to the suffix lookup.
    if (std::isnan(x)) {
        std::memcpy(p, "NaN", 3);
        return p + 3;
    }
    if (std::isinf(x)) {
        std::memcpy(p, "Infinity", 8);
        return p + 8;
    }
    if (style == NotationStyle::Scientific)
        return WriteWithExponent(p, x, 1);
    if (style == NotationStyle::Engineering)
        return WriteWithExponent(p, x, 3);

    // Taken from x itself, not the rounded mantissa: 999995 stays "1000.00 K" rather than
    // becoming "1.00 M".
    const Group group = GroupOf(x);
    p = WriteCents(p, MantissaCents(x, group));
    if (x < kExponentFormFrom && group.g < kPaddedTags.size()) {
        std::memcpy(p, kPaddedTags[group.g].text.data(), kTagWidth);
        return p + kPaddedTags[group.g].size;
    }
    const PaddedExponent& tail = kPaddedExponents[group.g];
    std::memcpy(p, tail.text.data(), kExponentWidth);
    return p + tail.size;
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
    if (x <= 1000) {
        std::string out;
        AppendCode(out, x, y);
        return out;
    }
    // Written on the stack and copied once, so a short text ("1.00e30") needs no allocation.
    std::array<char, kTextCapacity> text;
    return std::string(text.data(), WriteAbove1000(text.data(), x, CurrentStyle()));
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
    if (x <= 1000) {
        AppendFixed(out, x, decimals);
        return;
    }
    std::array<char, kTextCapacity> text;
    const char* const end = WriteAbove1000(text.data(), x, style);
    out.append(text.data(), static_cast<std::size_t>(end - text.data()));
}

} // namespace longhaul::core
