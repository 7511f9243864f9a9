#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Number texts the player reads and that the console and save tool compare character for
// character. Always a point as decimal separator, never any grouping, whatever the process locale.
namespace longhaul::core {

// Fixed point with `decimals` digits after the point (0 to 15), rounded half away from zero on
// the exact binary value, never an exponent. Throws std::invalid_argument for other counts.
std::string FormatFixed(double value, int decimals);
// The same text appended to out, for callers that build a longer text around it.
void AppendFixed(std::string& out, double value, int decimals);
// The same followed by tail, appended in one go where it can be.
void AppendFixed(std::string& out, double value, int decimals, std::string_view tail);

// The same for a format code "F0" to "F15"; any other code throws std::invalid_argument.
std::string FormatCode(double value, std::string_view code);
void AppendCode(std::string& out, double value, std::string_view code);
// The decimals of a format code "F0" to "F15", or -1 for any other code.
int DecimalsOfCode(std::string_view code);

// Shortest text that reads back as the same value, switching to "1.5E+20" / "1E-05" for large
// and tiny magnitudes (from 1E+15 for a double, from 1E+07 for a float, below 1E-04 for both).
std::string FormatGeneral(double value);
void AppendGeneral(std::string& out, double value);
std::string FormatGeneral(float value);
std::string FormatGeneral(std::int64_t value);

// For JSON and other text that must read back bit for bit, "-0" included.
std::string FormatRoundTrip(double value);
std::string FormatRoundTrip(float value);

} // namespace longhaul::core
