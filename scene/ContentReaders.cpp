/*
 * Turns content nodes into engine values such as vectors, sizes, colours and rectangles, checking
 * each shape before it is used. The readers keep no state and report a fault through Fail, which
 * does not return, so the code after a check can rely on it. Both spellings of a colour pass
 * through four byte channels and ToColor.
 */
#include "scene/ContentReaders.h"

#include <cmath>
#include <string>

#include "engine/SizeOptimised.h"

LONGHAUL_SIZE_OPTIMISED_BEGIN

namespace longhaul::scene {

engine::Vector3 ReadAxes(const ContentNode& node) {
  if (node.size() != 3) node.Fail("a list of three numbers (x, y, z)");
  return {node.at(0).Float(), node.at(1).Float(), node.at(2).Float()};
}

float ReadPositiveFloat(const ContentNode& node) {
  const float value = static_cast<float>(node.PositiveNumber());
  // Checked again after narrowing: 1e-50 is above 0 as a double but becomes 0 as a float, and 1e39
  // is beyond the float range.
  if (!(value > 0) || !std::isfinite(value)) node.Fail("a number above 0 that fits a float");
  return value;
}

Size2 ReadSize(const ContentNode& node) {
  if (node.size() != 2) node.Fail("a size [width, height] above 0");
  return {ReadPositiveFloat(node.at(0)), ReadPositiveFloat(node.at(1))};
}

std::array<std::uint8_t, 4> ReadRgba255(const ContentNode& node) {
  if (node.size() != 4) node.Fail("a colour [r, g, b, a] with channels from 0 to 255");
  std::array<std::uint8_t, 4> out{};
  for (std::size_t i = 0; i < 4; ++i) {
    const ContentNode channel = node.at(i);
    const int value = channel.Int();
    // Must come before the cast, where 256 would wrap to 0.
    if (value < 0 || value > 255) channel.Fail("a whole number from 0 to 255");
    out[i] = static_cast<std::uint8_t>(value);
  }
  return out;
}

engine::Color ToColor(const std::array<std::uint8_t, 4>& rgba) {
  return {rgba[0] / 255.0f, rgba[1] / 255.0f, rgba[2] / 255.0f, rgba[3] / 255.0f};
}

engine::Color ReadColor(const ContentNode& node) {
  if (node.IsList()) return ToColor(ReadRgba255(node));
  const std::string text = node.String();
  const bool hex = (text.size() == 7 || text.size() == 9) && text[0] == '#' &&
                   text.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
  if (!hex) node.Fail("a colour \"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a] from 0 to 255");
  std::array<std::uint8_t, 4> rgba{0, 0, 0, 255};
  // "#ff8000" gives 255, 128 and 0 and stops at i = 3, leaving the preset alpha of 255; with nine
  // characters the fourth pass replaces it.
  for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i)
    rgba[i] = static_cast<std::uint8_t>(std::stoi(text.substr(1 + i * 2, 2), nullptr, 16));
  return ToColor(rgba);
}

engine::Rect ReadRect(const ContentNode& node) {
  const engine::Rect rect{node["xMin"].Float(), node["xMax"].Float(), node["yMin"].Float(), node["yMax"].Float()};
  // The negated form also rejects a NaN bound. Equal bounds pass.
  if (!(rect.xMin <= rect.xMax && rect.yMin <= rect.yMax))
    node.Fail("a rectangle with xMin at most xMax and yMin at most yMax");
  return rect;
}

}  // namespace longhaul::scene

LONGHAUL_SIZE_OPTIMISED_END
