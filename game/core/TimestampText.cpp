/*
 * Converts between clock moments and fixed-width UTC text. Parsing runs in stages: the shape
 * against kPattern, then the range of each number, then the span of the clock. Each stage relies
 * on the ones before it, and a failure leaves as an exception that quotes the input. Formatting
 * floors to whole seconds first, and the parser's span error uses it to print the limits.
 */
#include "game/core/TimestampText.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <limits>

namespace longhaul::core {

namespace {

using namespace std::chrono;

// Checked position by position: y, M, d, H, m and s stand for a digit, any other character for
// itself. The offsets in ParseUniversalSortable follow this layout, so the two change together.
constexpr std::string_view kPattern = "yyyy-MM-dd HH:mm:ssZ";

// A damaged save could hold anything, so the quote is kept short and printable.
constexpr std::size_t kMaxQuoted = 64;

std::string Quote(std::string_view text)
{
    static constexpr char hex[] = "0123456789abcdef";
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size() && i < kMaxQuoted; ++i) {
        // Unsigned, so that bytes from 0x80 up do not turn negative where char is signed; the hex
        // indexes below then stay within 0 to 15. A line feed, 0x0a, comes out as \x0a.
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '"' || byte == '\\') {
            out.push_back('\\');
            out.push_back(text[i]);
        } else if (byte < 0x20 || byte >= 0x7f) {
            out += "\\x";
            out.push_back(hex[byte >> 4]);
            out.push_back(hex[byte & 0xf]);
        } else {
            out.push_back(text[i]);
        }
    }
    out.push_back('"');
    // The limit counts input bytes, not output: 64 unprintable bytes become 256 characters between
    // the quotes.
    if (text.size() > kMaxQuoted)
        out += " (" + std::to_string(text.size()) + " bytes, cut short)";
    return out;
}

[[noreturn]] void Fail(std::string_view text, const std::string& reason)
{
    throw TimestampFormatError("timestamp " + Quote(text) + " does not match \"" +
                               std::string(kPattern) + "\": " + reason);
}

std::string DescribeChar(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7f)
        return std::string("'") + c + "'";
    // Room enough for "0x", two digits and the terminating zero.
    std::array<char, 8> buffer{};
    std::snprintf(buffer.data(), buffer.size(), "0x%02x", byte);
    return std::string("byte ") + buffer.data();
}

std::string DescribeExpected(char patternChar)
{
    switch (patternChar) {
    case 'y': case 'M': case 'd': case 'H': case 'm': case 's':
        return "a digit 0-9";
    case ' ':
        return "a space";
    default:
        return std::string("'") + patternChar + "'";
    }
}

bool Matches(char patternChar, char c)
{
    switch (patternChar) {
    case 'y': case 'M': case 'd': case 'H': case 'm': case 's':
        // A plain range test does not depend on the locale and rejects digits outside ASCII.
        return c >= '0' && c <= '9';
    default:
        return c == patternChar;
    }
}

// Needs digits at all count positions, which the pattern check has ensured: "08" gives 0 * 10 + 8
// = 8. Four digits at most, so int cannot overflow.
int Number(std::string_view text, std::size_t from, std::size_t count)
{
    int value = 0;
    for (std::size_t i = from; i < from + count; ++i)
        value = value * 10 + (text[i] - '0');
    return value;
}

// Right for 0 to 99 only: 7 gives "07", 42 gives "42".
std::string TwoDigits(unsigned value)
{
    return std::string{static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)};
}

// Whole seconds each side of 1970 that nanoseconds in 64 bits can hold.
constexpr std::int64_t kSpanSeconds = std::numeric_limits<std::int64_t>::max() / 1'000'000'000;

} // namespace

UtcTime EarliestTimestamp()
{
    // Both ends are whole seconds, 9223372036 either side of 1970, so multiplying back to
    // nanoseconds still fits in 64 bits.
    return UtcTime{duration_cast<nanoseconds>(seconds{-kSpanSeconds})};
}

UtcTime LatestTimestamp()
{
    return UtcTime{duration_cast<nanoseconds>(seconds{kSpanSeconds})};
}

std::string FormatUniversalSortable(UtcTime t)
{
    // floor, as a cast would round towards zero: half a second before 1970 must give 23:59:59 of
    // 1969-12-31, not 00:00:00 of the next day.
    const auto seconds = floor<std::chrono::seconds>(t);
    // Flooring the day too keeps seconds - day between 0 and 86399, so the clock parts are never
    // negative, as TwoDigits needs.
    const auto day = floor<days>(seconds);
    const year_month_day date{day};
    const hh_mm_ss<std::chrono::seconds> clock{seconds - day};

    // UtcTime spans roughly 1677 to 2262, so the year always has exactly four digits.
    const int y = static_cast<int>(date.year());
    std::string out = std::to_string(y);
    out.insert(0, 4 - out.size(), '0');
    out += '-' + TwoDigits(static_cast<unsigned>(date.month()));
    out += '-' + TwoDigits(static_cast<unsigned>(date.day()));
    out += ' ' + TwoDigits(static_cast<unsigned>(clock.hours().count()));
    out += ':' + TwoDigits(static_cast<unsigned>(clock.minutes().count()));
    out += ':' + TwoDigits(static_cast<unsigned>(clock.seconds().count()));
    out += 'Z';
    return out;
}

UtcTime ParseUniversalSortable(std::string_view text)
{
    for (std::size_t i = 0; i < kPattern.size(); ++i) {
        // The length is tested inside the loop, so the leftmost problem is the one reported:
        // "2026/12" fails at position 5 for its slash, not for being short.
        if (i >= text.size())
            Fail(text, "ends after " + std::to_string(text.size()) + " characters, expected " +
                           DescribeExpected(kPattern[i]) + " at position " + std::to_string(i + 1));
        if (!Matches(kPattern[i], text[i]))
            Fail(text, "expected " + DescribeExpected(kPattern[i]) + " at position " +
                           std::to_string(i + 1) + ", found " + DescribeChar(text[i]));
    }
    if (text.size() > kPattern.size())
        Fail(text, std::to_string(text.size() - kPattern.size()) +
                       " unexpected character(s) after the closing 'Z'");

    const int y = Number(text, 0, 4);
    const int mo = Number(text, 5, 2);
    const int d = Number(text, 8, 2);
    const int h = Number(text, 11, 2);
    const int mi = Number(text, 14, 2);
    const int s = Number(text, 17, 2);

    if (y < 1)
        Fail(text, "year 0000 is out of range (0001 to 9999)");
    if (mo < 1 || mo > 12)
        Fail(text, "month " + std::to_string(mo) + " is out of range");
    const year_month_day date{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
    // ok() knows month lengths and leap years: 2024-02-29 passes, 2025-02-29 does not. The month
    // was checked first, so a failure here can only be the day.
    if (!date.ok())
        Fail(text, "day " + std::to_string(d) + " does not exist in " + std::string(text.substr(0, 7)));
    if (h > 23)
        Fail(text, "hour " + std::to_string(h) + " is out of range");
    if (mi > 59)
        Fail(text, "minute " + std::to_string(mi) + " is out of range");
    // A leap second written as :60 is refused too.
    if (s > 59)
        Fail(text, "second " + std::to_string(s) + " is out of range");

    // Summed in whole seconds, which hold every year from 1 to 9999, so the span can be tested
    // before the change to nanoseconds.
    const sys_seconds moment = sys_days{date} + hours{h} + minutes{mi} + seconds{s};
    // Converting an out-of-span moment to nanoseconds would silently wrap around.
    const std::int64_t count = moment.time_since_epoch().count();
    // The sign of count picks the nearer end: year 9999 yields the latest moment, year 1 the
    // earliest.
    if (count > kSpanSeconds || count < -kSpanSeconds)
        throw TimestampOutOfSpanError("timestamp " + Quote(text) + " lies outside the span the clock can hold, " +
                                          FormatUniversalSortable(EarliestTimestamp()) + " to " +
                                          FormatUniversalSortable(LatestTimestamp()),
                                      count < 0 ? EarliestTimestamp() : LatestTimestamp());
    return UtcTime{duration_cast<nanoseconds>(moment.time_since_epoch())};
}

} // namespace longhaul::core
