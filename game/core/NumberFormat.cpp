#include "game/core/NumberFormat.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <system_error>

#include "engine/Charconv.h"

namespace longhaul::core {

namespace {

constexpr int kMaxDecimals = 15;

// The 309 integral digits of the largest double, the point, one digit more than the most
// decimals for a tie, and a carry.
constexpr std::size_t kFixedBufferSize = 309 + 1 + kMaxDecimals + 1 + 1;

std::string NonFinite(double value)
{
    if (std::isnan(value))
        return "NaN";
    return value < 0 ? "-Infinity" : "Infinity";
}

// Shortest round-trip digits of a value, split into sign, significant digits and the decimal
// exponent of the first digit (d.ddd × 10^exponent).
struct ShortestDigits {
    bool negative = false;
    std::string digits;
    int exponent = 0;
};

template <typename T>
ShortestDigits Shortest(T value)
{
    std::array<char, 64> buffer{};
    const auto result = engine::ToCharsScientific(buffer.data(), buffer.data() + buffer.size(), value);
    // 64 characters always suffice for a shortest float or double; a failure here is a bug.
    if (result.ec != std::errc())
        throw std::logic_error("FormatGeneral: buffer too small");

    const std::string_view text(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
    ShortestDigits out;
    std::size_t pos = 0;
    if (text[pos] == '-') {
        out.negative = true;
        ++pos;
    }
    const std::size_t e = text.find('e', pos);
    for (std::size_t i = pos; i < e; ++i) {
        if (text[i] != '.')
            out.digits.push_back(text[i]);
    }
    std::string_view exponentText = text.substr(e + 1);
    if (!exponentText.empty() && exponentText.front() == '+')
        exponentText.remove_prefix(1);
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), out.exponent);
    return out;
}

// `plainBelow` is the first decimal exponent that switches to the E form: 15 for a double, 7 for
// a float, matching how many digits each type can be trusted to print plainly.
template <typename T>
std::string General(T value, int plainBelow)
{
    if (!std::isfinite(value))
        return NonFinite(static_cast<double>(value));

    const ShortestDigits s = Shortest(value);
    std::string out;
    if (s.negative)
        out.push_back('-');

    if (s.exponent >= plainBelow || s.exponent < -4) {
        out.push_back(s.digits.front());
        if (s.digits.size() > 1) {
            out.push_back('.');
            out.append(s.digits, 1);
        }
        out.push_back('E');
        out.push_back(s.exponent < 0 ? '-' : '+');
        const int magnitude = std::abs(s.exponent);
        if (magnitude < 10)
            out.push_back('0');
        out += std::to_string(magnitude);
        return out;
    }

    if (s.exponent < 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-s.exponent - 1), '0');
        out += s.digits;
        return out;
    }

    const auto integral = static_cast<std::size_t>(s.exponent) + 1;
    if (s.digits.size() <= integral) {
        out += s.digits;
        out.append(integral - s.digits.size(), '0');
    } else {
        out.append(s.digits, 0, integral);
        out.push_back('.');
        out.append(s.digits, integral);
    }
    return out;
}

// How many binary digits |value| has after the point (0 for a whole number).
int FractionBits(double magnitude)
{
    const auto bits = engine::BitCast<std::uint64_t>(magnitude);
    std::uint64_t significand = bits & ((std::uint64_t{1} << 52) - 1);
    const auto biased = static_cast<int>((bits >> 52) & 0x7ff);
    if (biased == 0 && significand == 0)
        return 0;
    int exponent = -1074;  // subnormal
    if (biased != 0) {
        significand |= std::uint64_t{1} << 52;
        exponent = biased - 1075;
    }
    exponent += std::countr_zero(significand);
    return exponent < 0 ? -exponent : 0;
}

// Most texts are money and distances with up to three decimals. Below 2^53 such a value is
// n / 2^s exactly, so value × 10^decimals splits into a whole part and a remainder in 64-bit
// integers, and the remainder decides the rounding (half or more rounds up) with no rounding of
// its own. False when the value is outside that range; the caller then takes the general path.
// tail follows the digits in the same append.
bool AppendFixedInIntegers(std::string& out, double value, double magnitude, int decimals, std::string_view tail)
{
    static constexpr std::array<std::uint64_t, 4> kPowers{1, 10, 100, 1000};
    if (decimals > 3 || !(magnitude < 0x1p53))
        return false;

    const auto bits = engine::BitCast<std::uint64_t>(magnitude);
    std::uint64_t significand = bits & ((std::uint64_t{1} << 52) - 1);
    const auto biased = static_cast<int>(bits >> 52);
    int exponent = -1074;
    if (biased != 0) {
        significand |= std::uint64_t{1} << 52;
        exponent = biased - 1075;
    }
    // Below 2^53 × 1000 < 2^63: the scaled significand always fits.
    const std::uint64_t scaled = significand * kPowers[static_cast<std::size_t>(decimals)];
    std::uint64_t units = 0;
    if (exponent >= 0) {
        units = scaled << exponent;
    } else if (exponent > -64) {
        const auto shift = static_cast<unsigned>(-exponent);
        units = scaled >> shift;
        const std::uint64_t remainder = scaled & ((std::uint64_t{1} << shift) - 1);
        if (remainder >= std::uint64_t{1} << (shift - 1))
            ++units;
    }
    // Shifts of 64 and more leave less than half a unit: zero.

    // A minus only if something non-zero is left to carry it.
    if (std::signbit(value) && units != 0)
        out.push_back('-');
    constexpr std::size_t kDigits = 24, kTail = 32;
    std::array<char, kDigits + kTail> digits;
    if (tail.size() > kTail)
        return false;
    char* const end = digits.data() + kDigits + tail.size();
    if (!tail.empty())
        std::memcpy(digits.data() + kDigits, tail.data(), tail.size());
    char* first = digits.data() + kDigits;
    for (int place = 0; place < decimals; ++place) {
        *--first = static_cast<char>('0' + units % 10);
        units /= 10;
    }
    if (decimals > 0)
        *--first = '.';
    // The whole part from the last digit back, two at a time.
    static constexpr char kPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                                     "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                                     "8081828384858687888990919293949596979899";
    while (units >= 100) {
        first -= 2;
        std::memcpy(first, kPairs + 2 * (units % 100), 2);
        units /= 100;
    }
    if (units >= 10) {
        first -= 2;
        std::memcpy(first, kPairs + 2 * units, 2);
    } else {
        *--first = static_cast<char>('0' + units);
    }
    out.append(first, end);
    return true;
}

} // namespace

void AppendFixed(std::string& out, double value, int decimals)
{
    AppendFixed(out, value, decimals, {});
}

void AppendFixed(std::string& out, double value, int decimals, std::string_view tail)
{
    if (decimals < 0 || decimals > kMaxDecimals)
        throw std::invalid_argument("FormatFixed: " + std::to_string(decimals) +
                                    " decimals requested, expected 0 to 15");
    if (!std::isfinite(value)) {
        out += NonFinite(value);
        out += tail;
        return;
    }

    // The library rounds to nearest, which is what players expect except on an exact tie, where
    // it rounds to even and they expect 2.5 to show as 3. A tie has exactly one more binary
    // fraction digit than decimals are kept (its expansion then ends in that 5), so only those
    // amounts are printed one digit longer, exactly, and rounded up here.
    const double magnitude = std::fabs(value);
    if (AppendFixedInIntegers(out, value, magnitude, decimals, tail))
        return;
    const bool tie = FractionBits(magnitude) == decimals + 1;
    std::array<char, kFixedBufferSize> buffer;
    char* first = buffer.data() + 1;  // room for a carry into a new leading digit
    const auto result = engine::ToCharsFixed(first, buffer.data() + buffer.size(), magnitude,
                                             tie ? decimals + 1 : decimals);
    if (result.ec != std::errc())
        throw std::logic_error("FormatFixed: buffer too small");
    char* last = result.ptr;

    if (tie) {
        --last;  // the 5
        if (decimals == 0)
            --last;  // and the point before it
        char* digit = last;
        for (;;) {
            if (digit == first) {
                *--first = '1';
                break;
            }
            --digit;
            if (*digit == '.')
                continue;
            if (*digit != '9') {
                ++*digit;
                break;
            }
            *digit = '0';
        }
    }

    // A minus only if something non-zero is left to carry it.
    if (std::signbit(value) &&
        (magnitude >= 1 || std::find_if(first, last, [](char c) { return c >= '1' && c <= '9'; }) != last))
        out.push_back('-');
    out.append(first, last);
    out += tail;
}

std::string FormatFixed(double value, int decimals)
{
    std::string out;
    AppendFixed(out, value, decimals);
    return out;
}

int DecimalsOfCode(std::string_view code)
{
    // The codes the game passes, read without a parse.
    if (code.size() == 2 && code[0] == 'F' && code[1] >= '0' && code[1] <= '9')
        return code[1] - '0';
    int decimals = -1;
    if (code.size() >= 2 && code.size() <= 3 && code.front() == 'F') {
        const std::string_view count = code.substr(1);
        // No leading zeros ("F01") and nothing but ASCII digits.
        if (!(count.size() == 2 && count.front() == '0')) {
            int parsed = 0;
            const auto r = std::from_chars(count.data(), count.data() + count.size(), parsed);
            if (r.ec == std::errc() && r.ptr == count.data() + count.size() && parsed <= kMaxDecimals)
                decimals = parsed;
        }
    }
    return decimals;
}

void AppendCode(std::string& out, double value, std::string_view code)
{
    const int decimals = DecimalsOfCode(code);
    if (decimals < 0) {
        std::string shown;
        for (const char c : code) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte < 0x20 || byte >= 0x7f || c == '"' || c == '\\') {
                static constexpr char hex[] = "0123456789abcdef";
                shown += "\\x";
                shown.push_back(hex[byte >> 4]);
                shown.push_back(hex[byte & 0xf]);
            } else {
                shown.push_back(c);
            }
        }
        throw std::invalid_argument("unknown number format code \"" + shown +
                                    "\", expected \"F0\" to \"F15\"");
    }
    AppendFixed(out, value, decimals);
}

std::string FormatCode(double value, std::string_view code)
{
    std::string out;
    AppendCode(out, value, code);
    return out;
}

std::string FormatGeneral(double value)
{
    return General(value, 15);
}

void AppendGeneral(std::string& out, double value)
{
    out += General(value, 15);
}

std::string FormatGeneral(float value)
{
    return General(value, 7);
}

std::string FormatGeneral(std::int64_t value)
{
    return std::to_string(value);
}

std::string FormatRoundTrip(double value)
{
    return FormatGeneral(value);
}

std::string FormatRoundTrip(float value)
{
    return FormatGeneral(value);
}

} // namespace longhaul::core
