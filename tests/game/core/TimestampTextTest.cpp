/*
 * Checks the conversion between the clock's nanosecond time points and text of the form yyyy-MM-dd
 * HH:mm:ssZ. Formatting drops the fraction towards the past, and parsing takes that one shape in
 * UTC. Malformed text or an impossible date gives a TimestampFormatError that quotes the input and
 * the reason, while a real date the clock can't hold gives a TimestampOutOfSpanError with the
 * nearest end of the span.
 */
#include "game/core/TimestampText.h"

#include <gtest/gtest.h>

#include <string>

namespace longhaul::core {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

// The date is turned into nanoseconds before the time of day is added, so its midnight must itself
// fit the clock. Midnight of 1677-09-21 doesn't, which is why the earliest date passed in is 22
// September.
UtcTime At(year_month_day date, nanoseconds sinceMidnight)
{
    return UtcTime{sys_days{date}} + sinceMidnight;
}

TEST(TimestampText, FormatsWholeSecondsOfUtc)
{
    EXPECT_EQ(FormatUniversalSortable(At(2026y / December / 18, 8h + 15min + 20s)),
              "2026-12-18 08:15:20Z");
    EXPECT_EQ(FormatUniversalSortable(At(2026y / December / 18, 8h + 15min + 20s + 999999999ns)),
              "2026-12-18 08:15:20Z");
    EXPECT_EQ(FormatUniversalSortable(UtcTime{}), "1970-01-01 00:00:00Z");
    // Before 1970 the fraction still goes towards the past.
    EXPECT_EQ(FormatUniversalSortable(UtcTime{} - 1ns), "1969-12-31 23:59:59Z");
    EXPECT_EQ(FormatUniversalSortable(At(2024y / February / 29, 23h + 59min + 59s)),
              "2024-02-29 23:59:59Z");
}

TEST(TimestampText, RoundTripTruncatesToWholeSeconds)
{
    // UtcTime::min() falls at 00:12:43.145 on its day, and cutting it to 00:12:43 would name a
    // moment before the clock's start. One second later the cut gives 00:12:44, which can be read
    // back.
    for (const UtcTime t : {At(2026y / December / 18, 8h + 15min + 20s + 123456789ns),
                            At(2000y / January / 1, 0ns), UtcTime{} - 1ns,
                            At(1677y / September / 22, 1h), At(2262y / April / 11, 23h),
                            UtcTime::max(), UtcTime::min() + 1s}) {
        const std::string text = FormatUniversalSortable(t);
        // floor is needed for times before 1970: one nanosecond before the epoch belongs to second
        // -1, while a cast that truncates towards zero would give second 0.
        EXPECT_EQ(ParseUniversalSortable(text), floor<seconds>(t)) << text;
    }
}

TEST(TimestampText, ParsesWithoutAnyZoneShift)
{
    EXPECT_EQ(ParseUniversalSortable("2026-12-18 08:15:20Z"), At(2026y / December / 18, 8h + 15min + 20s));
    EXPECT_EQ(ParseUniversalSortable("2024-02-29 00:00:00Z"), At(2024y / February / 29, 0ns));
}

struct MalformedCase {
    // A std::string can carry the case with an embedded NUL, where a plain C string would end
    // early.
    std::string text;
    std::string reason; // part of the message that says what was expected
};

class MalformedTimestampTest : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedTimestampTest, ThrowsQuotingTextAndReason)
{
    const auto& c = GetParam();
    try {
        ParseUniversalSortable(c.text);
        FAIL() << "accepted \"" << c.text << "\"";
    } catch (const TimestampFormatError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("does not match \"yyyy-MM-dd HH:mm:ssZ\""), std::string::npos) << message;
        EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    }
}

// Positions in the messages count from 1: text without its closing Z has 19 characters, so the Z
// is missed at position 20. The first row holds the whole message and the others just the telling
// part. Two literals are split after an escape, since the digits that follow would otherwise be
// read as part of it.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedTimestampTest,
    ::testing::Values(
        MalformedCase{"2026-13-01 00:00:00Z",
                      "timestamp \"2026-13-01 00:00:00Z\" does not match \"yyyy-MM-dd HH:mm:ssZ\": "
                      "month 13 is out of range"},
        MalformedCase{"2026-00-01 00:00:00Z", "month 0 is out of range"},
        MalformedCase{"2026-02-30 00:00:00Z", "day 30 does not exist in 2026-02"},
        MalformedCase{"2025-02-29 00:00:00Z", "day 29 does not exist in 2025-02"},
        MalformedCase{"2026-04-31 00:00:00Z", "day 31 does not exist"},
        MalformedCase{"2026-01-00 00:00:00Z", "day 0 does not exist"},
        MalformedCase{"0000-01-01 00:00:00Z", "year 0000 is out of range"},
        MalformedCase{"2026-01-01 24:00:00Z", "hour 24 is out of range"},
        MalformedCase{"2026-01-01 00:60:00Z", "minute 60 is out of range"},
        MalformedCase{"2026-12-31 23:59:60Z", "second 60 is out of range"},
        // Shape.
        MalformedCase{"", "ends after 0 characters"},
        MalformedCase{"2026-12-18 08:15:20", "expected 'Z' at position 20"},
        MalformedCase{"2026-12-18 08:15:20z", "expected 'Z' at position 20, found 'z'"},
        MalformedCase{"2026-12-18T08:15:20Z", "expected a space at position 11, found 'T'"},
        MalformedCase{"2026/12/18 08:15:20Z", "expected '-' at position 5, found '/'"},
        MalformedCase{"2026-12-18 08.15.20Z", "expected ':' at position 14"},
        MalformedCase{"2026-12-18 08:15:20.5Z", "expected 'Z' at position 20, found '.'"},
        MalformedCase{"2026-12-18 08:15:20Z ", "1 unexpected character(s) after the closing 'Z'"},
        MalformedCase{" 2026-12-18 08:15:20Z", "expected a digit 0-9 at position 1, found ' '"},
        MalformedCase{"+2026-12-18 08:15:20Z", "found '+'"},
        MalformedCase{"026-12-18 08:15:20Z", "expected a digit 0-9 at position 4, found '-'"},
        MalformedCase{"2026-1-18 08:15:20Z", "position 7"},
        MalformedCase{"2026-12-18  8:15:20Z", "position 12, found ' '"},
        MalformedCase{"2026-12-18 08:15:20+00:00", "expected 'Z' at position 20, found '+'"},
        // Non-ASCII digits (Arabic-Indic zero) and raw control bytes are quoted escaped.
        MalformedCase{"\xd9\xa0" "026-12-18 08:15:20Z", "\"\\xd9\\xa0026-12-18 08:15:20Z\""},
        MalformedCase{std::string("2026-12-18\0" "08:15:20Z", 20), "found byte 0x00"},
        MalformedCase{"2026-12-18\n08:15:20Z", "\"2026-12-18\\x0a08:15:20Z\""}));

TEST(TimestampText, RealDatesBeyondTheClocksSpanNameTheNearestEndInsteadOfWrapping)
{
    // Both ends are whole seconds inside the span of a signed 64-bit nanosecond count, which is
    // about 9223372036.85 seconds either side of 1970. The start is therefore rounded up to second
    // 44 and the end down to second 16.
    EXPECT_EQ(FormatUniversalSortable(EarliestTimestamp()), "1677-09-21 00:12:44Z");
    EXPECT_EQ(FormatUniversalSortable(LatestTimestamp()), "2262-04-11 23:47:16Z");
    EXPECT_EQ(ParseUniversalSortable("1677-09-21 00:12:44Z"), EarliestTimestamp());
    EXPECT_EQ(ParseUniversalSortable("2262-04-11 23:47:16Z"), LatestTimestamp());
    // Two rows lie a single second past an end, 00:12:43 and 23:47:17, and pin the exact limit;
    // the distant years would overflow the nanosecond count if converted unchecked.
    const std::pair<const char*, UtcTime> beyond[] = {
        {"0001-01-01 00:00:00Z", EarliestTimestamp()}, {"1600-06-01 12:00:00Z", EarliestTimestamp()},
        {"1677-09-21 00:12:43Z", EarliestTimestamp()}, {"2262-04-11 23:47:17Z", LatestTimestamp()},
        {"9999-12-31 23:59:59Z", LatestTimestamp()},
    };
    for (const auto& [text, nearest] : beyond) {
        try {
            ParseUniversalSortable(text);
            ADD_FAILURE() << "accepted " << text;
        } catch (const TimestampOutOfSpanError& e) {
            EXPECT_EQ(e.nearest, nearest) << text;
            EXPECT_EQ(std::string(e.what()), "timestamp \"" + std::string(text) +
                                                 "\" lies outside the span the clock can hold, "
                                                 "1677-09-21 00:12:44Z to 2262-04-11 23:47:16Z");
        }
    }
}

TEST(TimestampText, QuoteOfAHugeTextIsCutShort)
{
    const std::string junk(100000, 'x');
    try {
        ParseUniversalSortable(junk);
        FAIL();
    } catch (const TimestampFormatError& e) {
        // The quote has to be shortened, yet the message still gives the full length of the input.
        EXPECT_LT(std::string(e.what()).size(), 300u);
        EXPECT_NE(std::string(e.what()).find("100000 bytes"), std::string::npos);
    }
}

} // namespace
} // namespace longhaul::core
