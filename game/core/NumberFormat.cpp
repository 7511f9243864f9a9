#include "game/core/NumberFormat.h"

#include <array>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <system_error>

namespace longhaul::core {

namespace {

constexpr int kMaxDecimals = 15;

// A double has at most 1074 fractional digits and 309 integral ones; with sign and point this
// holds every exact expansion.
constexpr std::size_t kExactBufferSize = 1400;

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
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::scientific);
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

} // namespace

std::string FormatFixed(double value, int decimals)
{
    if (decimals < 0 || decimals > kMaxDecimals)
        throw std::invalid_argument("FormatFixed: " + std::to_string(decimals) +
                                    " decimals requested, expected 0 to 15");
    if (!std::isfinite(value))
        return NonFinite(value);

    // The library rounds exact ties to even; players expect 2.5 to show as 3, so take the exact
    // expansion and round it here.
    std::array<char, kExactBufferSize> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(value),
                                      std::chars_format::fixed, 1074);
    if (result.ec != std::errc())
        throw std::logic_error("FormatFixed: buffer too small");
    const std::string_view exact(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));

    const std::size_t point = exact.find('.');
    std::string digits(exact.substr(0, point));
    const std::size_t integralCount = digits.size();
    const auto kept = static_cast<std::size_t>(decimals);
    digits.append(exact.substr(point + 1, kept));

    // The first dropped digit alone decides: 5 or more is at least half a unit of the last kept.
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
    const bool allZero = digits.find_first_not_of('0') == std::string::npos;
    if (std::signbit(value) && !allZero)
        out.push_back('-');
    out.append(digits, 0, newIntegral);
    if (kept > 0) {
        out.push_back('.');
        out.append(digits, newIntegral);
    }
    return out;
}

std::string FormatCode(double value, std::string_view code)
{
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
    return FormatFixed(value, decimals);
}

std::string FormatGeneral(double value)
{
    return General(value, 15);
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
