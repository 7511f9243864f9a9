#pragma once

#include <array>
#include <cstdint>

#include "engine/Types.h"
#include "scene/Content.h"

// Readers of the content shapes that several areas of scene 0 use. Each fails with the file,
// the key and what was expected.
namespace longhaul::scene {

struct Size2 {
  float width = 0, height = 0;
};

// [x, y, z]
engine::Vector3 ReadAxes(const ContentNode& node);
// A number above 0 that stays above 0 and finite as a float.
float ReadPositiveFloat(const ContentNode& node);
// [width, height], both above 0.
Size2 ReadSize(const ContentNode& node);
// [r, g, b, a] with channels from 0 to 255.
std::array<std::uint8_t, 4> ReadRgba255(const ContentNode& node);
engine::Color ToColor(const std::array<std::uint8_t, 4>& rgba);
// A colour written either way: "#rrggbb", "#rrggbbaa", or [r, g, b, a] from 0 to 255.
engine::Color ReadColor(const ContentNode& node);
// {"xMin", "xMax", "yMin", "yMax"} with min at most max.
engine::Rect ReadRect(const ContentNode& node);

}  // namespace longhaul::scene
