/*
 * Converts colours for the painter and blends them. Engine colours with float channels become
 * 8-bit ones through a single clamping conversion, which the alpha helpers share, while lightening
 * and darkening both go through the same mix. A separate parser turns colour text into the same
 * 8-bit form and reports text it can't read as an empty optional. Nothing here keeps state, so
 * calls may come in any order.
 */
#include "frontend/view/PainterPalette.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace longhaul::frontend::palette {

namespace {

std::uint8_t Channel(float v) {
  // Written as a negated test because every comparison with NaN is false; a plain v < 0 would let
  // it through to the rounding.
  if (!(v >= 0)) return 0;  // also a value that is not a number
  if (v >= 1) return 255;
  return static_cast<std::uint8_t>(std::lround(v * 255.0f));
}

// Needs t within 0..1, which Mix ensures; beyond that the result could leave the byte's range. The
// difference is taken in float so that b may be below a: 200 to 100 at 0.25 gives 175.
std::uint8_t Lerp(std::uint8_t a, std::uint8_t b, float t) {
  return static_cast<std::uint8_t>(std::lround(static_cast<float>(a) + (static_cast<float>(b) - static_cast<float>(a)) * t));
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

Rgba FromEngine(engine::Color c) { return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}; }

Rgba WithAlpha(Rgba c, float alpha) {
  c.a = Channel(alpha);
  return c;
}

Rgba Fade(Rgba c, float factor) {
  // Half-transparent 128 faded by 0.5 gives 64; a factor above 1 stops at 255.
  c.a = Channel(static_cast<float>(c.a) / 255.0f * factor);
  return c;
}

Rgba Mix(Rgba a, Rgba b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

Rgba Lighten(Rgba c, float amount) {
  // Taking c's own alpha keeps the mix from changing the opacity.
  Rgba white{255, 255, 255, c.a};
  return Mix(c, white, amount);
}

Rgba Darken(Rgba c, float amount) {
  Rgba black{0, 0, 0, c.a};
  return Mix(c, black, amount);
}

float Luminance(Rgba c) {
  // Weighs the stored channel values as they are, with no gamma step, and ignores alpha.
  return (0.2126f * static_cast<float>(c.r) + 0.7152f * static_cast<float>(c.g) + 0.0722f * static_cast<float>(c.b)) / 255.0f;
}

std::optional<Rgba> ParseColor(std::string_view text) {
  if (!text.empty() && text.front() == '#') {
    text.remove_prefix(1);
    if (text.size() != 6 && text.size() != 8) return std::nullopt;
    // Alpha starts opaque, so six digits leave it at 255.
    std::array<std::uint8_t, 4> ch{0, 0, 0, 255};
    for (std::size_t i = 0; i < text.size(); i += 2) {
      const int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
      if (hi < 0 || lo < 0) return std::nullopt;
      // "1F" gives 1 * 16 + 15 = 31.
      ch[i / 2] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    return Rgba{ch[0], ch[1], ch[2], ch[3]};
  }
  static constexpr std::pair<std::string_view, Rgba> kNames[] = {
      {"aqua", {0x00, 0xFF, 0xFF, 0xFF}},      {"black", {0x00, 0x00, 0x00, 0xFF}},
      {"blue", {0x00, 0x00, 0xFF, 0xFF}},      {"brown", {0xA5, 0x2A, 0x2A, 0xFF}},
      {"cyan", {0x00, 0xFF, 0xFF, 0xFF}},      {"darkblue", {0x00, 0x00, 0xA0, 0xFF}},
      {"fuchsia", {0xFF, 0x00, 0xFF, 0xFF}},   {"green", {0x00, 0x80, 0x00, 0xFF}},
      {"grey", {0x80, 0x80, 0x80, 0xFF}},      {"gray", {0x80, 0x80, 0x80, 0xFF}},
      {"lightblue", {0xAD, 0xD8, 0xE6, 0xFF}}, {"lime", {0x00, 0xFF, 0x00, 0xFF}},
      {"magenta", {0xFF, 0x00, 0xFF, 0xFF}},   {"maroon", {0x80, 0x00, 0x00, 0xFF}},
      {"navy", {0x00, 0x00, 0x80, 0xFF}},      {"olive", {0x80, 0x80, 0x00, 0xFF}},
      {"orange", {0xFF, 0xA5, 0x00, 0xFF}},    {"purple", {0x80, 0x00, 0x80, 0xFF}},
      {"red", {0xFF, 0x00, 0x00, 0xFF}},       {"silver", {0xC0, 0xC0, 0xC0, 0xFF}},
      {"teal", {0x00, 0x80, 0x80, 0xFF}},      {"white", {0xFF, 0xFF, 0xFF, 0xFF}},
      {"yellow", {0xFF, 0xFF, 0x00, 0xFF}},
  };
  // Only the text is folded to lower case, so names in the table must be lower case to match.
  for (const auto& [name, colour] : kNames)
    if (text.size() == name.size() &&
        std::equal(text.begin(), text.end(), name.begin(),
                   [](char a, char b) { return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b; }))
      return colour;
  return std::nullopt;
}

}  // namespace longhaul::frontend::palette
