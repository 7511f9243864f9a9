#pragma once

#include <chrono>
#include <stdexcept>
#include <string>
#include <string_view>

// The text of the moment the game was left, kept in the offline record: "2026-12-18 08:15:20Z",
// always UTC, always ASCII digits, whole seconds.
namespace longhaul::core {

using UtcTime = std::chrono::sys_time<std::chrono::nanoseconds>;

struct TimestampFormatError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A text that follows the pattern and names a real date, but one beyond the span UtcTime holds
// (only an edited or foreign save holds one). nearest is the end of the span it lies beyond.
struct TimestampOutOfSpanError : TimestampFormatError {
    TimestampOutOfSpanError(const std::string& what, UtcTime nearestValue)
        : TimestampFormatError(what), nearest(nearestValue) {}
    UtcTime nearest;
};

// The whole seconds UtcTime can hold: 1677-09-21 00:12:44Z to 2262-04-11 23:47:16Z.
UtcTime EarliestTimestamp();
UtcTime LatestTimestamp();

// Drops the fraction of a second (rounding towards the past, also before 1970).
std::string FormatUniversalSortable(UtcTime t);

// Accepts exactly "yyyy-MM-dd HH:mm:ssZ" naming a real date and time, and nothing around it.
// Throws TimestampFormatError saying what is wrong, and TimestampOutOfSpanError for a real date
// outside EarliestTimestamp() to LatestTimestamp().
UtcTime ParseUniversalSortable(std::string_view text);

} // namespace longhaul::core
