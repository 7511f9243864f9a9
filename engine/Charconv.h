#pragma once

#include <charconv>
#include <type_traits>

#if __has_include(<bit>)
#include <bit>
#endif

// The number conversions the game writes into save texts and labels, the same to the byte on
// every standard library. Where the library has them (libstdc++) they are the library's; where it
// lacks them (the libc++ that the browser build uses has no floating-point to_chars or
// from_chars, nor bit_cast) the fallbacks below stand in, and a test holds them to the library's
// answers.
namespace longhaul::engine {

template <class To, class From>
constexpr To BitCast(const From& from) noexcept {
  static_assert(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
                std::is_trivially_copyable_v<From>);
#if defined(__cpp_lib_bit_cast)
  return std::bit_cast<To>(from);
#else
  return __builtin_bit_cast(To, from);
#endif
}

namespace fallback {

// As std::to_chars(first, last, value, std::chars_format::scientific): the fewest digits that
// read back as the same value, the closest such to it, "d.ddde+XX".
std::to_chars_result ToCharsScientific(char* first, char* last, double value);
std::to_chars_result ToCharsScientific(char* first, char* last, float value);
// As std::to_chars(first, last, value, std::chars_format::fixed, precision): exact, ties to even.
std::to_chars_result ToCharsFixed(char* first, char* last, double value, int precision);
// As std::from_chars(first, last, value): the general format, correctly rounded; no leading
// whitespace or plus sign; out of range leaves value alone. Reads with the C library, so it
// assumes the "C" numeric locale, which the game never changes.
std::from_chars_result FromChars(const char* first, const char* last, float& value);
std::from_chars_result FromChars(const char* first, const char* last, double& value);

}  // namespace fallback

#if defined(__cpp_lib_to_chars)

inline std::to_chars_result ToCharsScientific(char* first, char* last, double value) {
  return std::to_chars(first, last, value, std::chars_format::scientific);
}
inline std::to_chars_result ToCharsScientific(char* first, char* last, float value) {
  return std::to_chars(first, last, value, std::chars_format::scientific);
}
inline std::to_chars_result ToCharsFixed(char* first, char* last, double value, int precision) {
  return std::to_chars(first, last, value, std::chars_format::fixed, precision);
}
inline std::from_chars_result FromChars(const char* first, const char* last, float& value) {
  return std::from_chars(first, last, value);
}
inline std::from_chars_result FromChars(const char* first, const char* last, double& value) {
  return std::from_chars(first, last, value);
}

#else

inline std::to_chars_result ToCharsScientific(char* first, char* last, double value) {
  return fallback::ToCharsScientific(first, last, value);
}
inline std::to_chars_result ToCharsScientific(char* first, char* last, float value) {
  return fallback::ToCharsScientific(first, last, value);
}
inline std::to_chars_result ToCharsFixed(char* first, char* last, double value, int precision) {
  return fallback::ToCharsFixed(first, last, value, precision);
}
inline std::from_chars_result FromChars(const char* first, const char* last, float& value) {
  return fallback::FromChars(first, last, value);
}
inline std::from_chars_result FromChars(const char* first, const char* last, double& value) {
  return fallback::FromChars(first, last, value);
}

#endif

}  // namespace longhaul::engine
