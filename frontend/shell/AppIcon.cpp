#include "frontend/shell/AppIcon.h"

#include <algorithm>
#include <cmath>

namespace longhaul::frontend {

namespace {

struct Colour {
  float r, g, b;
};

// Signed distance to a rounded box centred at (cx, cy) with half sizes hw, hh.
float RoundBox(float x, float y, float cx, float cy, float hw, float hh, float r) {
  const float qx = std::fabs(x - cx) - hw + r, qy = std::fabs(y - cy) - hh + r;
  const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

float Circle(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }

// Coverage of a shape from its distance, one pixel of smoothing.
float Cover(float d, float px) { return std::clamp(0.5f - d / px, 0.0f, 1.0f); }

// The picture at (x, y) of the unit square, `px` one pixel wide in those units. The sky, the
// hills and the road run on past the square's edges, so a picture that is shrunk still fills it.
Colour Scene(float x, float y, float px) {
  // Sky.
  const float t = std::clamp(y / 0.62f, 0.0f, 1.0f);
  Colour c{0.557f + (0.878f - 0.557f) * t, 0.773f + (0.957f - 0.773f) * t, 0.988f + (1.0f - 0.988f) * t};
  auto paint = [&](float cover, Colour k) {
    c.r += (k.r - c.r) * cover;
    c.g += (k.g - c.g) * cover;
    c.b += (k.b - c.b) * cover;
  };
  paint(Cover(Circle(x, y, 0.74f, 0.24f, 0.12f), px), {1.0f, 0.91f, 0.54f});
  // The hills, below their line (y grows downwards).
  paint(Cover((0.58f - 0.06f * std::sin(x * 7.0f + 1.0f)) - y, px), {0.42f, 0.75f, 0.35f});
  paint(Cover(std::fabs(y - 0.80f) - 0.14f, px), {0.227f, 0.247f, 0.278f});
  // The dashes, whole ones on either side of the square too.
  const float dash = x * 5.0f - std::floor(x * 5.0f);
  paint(Cover(std::fabs(y - 0.80f) - 0.012f, px) * (dash < 0.55f ? 1.0f : 0.0f), {0.96f, 0.96f, 0.96f});
  // The car: cabin, body, windows, wheels.
  paint(Cover(RoundBox(x, y, 0.47f, 0.56f, 0.15f, 0.07f, 0.05f), px), {0.78f, 0.22f, 0.24f});
  paint(Cover(RoundBox(x, y, 0.47f, 0.57f, 0.12f, 0.045f, 0.03f), px), {0.75f, 0.89f, 1.0f});
  paint(Cover(RoundBox(x, y, 0.5f, 0.66f, 0.30f, 0.075f, 0.06f), px), {0.898f, 0.282f, 0.302f});
  paint(Cover(RoundBox(x, y, 0.79f, 0.65f, 0.015f, 0.02f, 0.01f), px), {1.0f, 0.96f, 0.76f});
  for (float wx : {0.33f, 0.67f}) {
    paint(Cover(Circle(x, y, wx, 0.74f, 0.075f), px), {0.13f, 0.145f, 0.17f});
    paint(Cover(Circle(x, y, wx, 0.74f, 0.036f), px), {0.79f, 0.81f, 0.84f});
  }
  return c;
}

// `shrink` scales the picture about the centre; `rounded` cuts it to the rounded square.
RgbaImage Draw(int size, float shrink, bool rounded) {
  size = std::clamp(size, 16, 1024);
  RgbaImage img{size, size, std::vector<std::uint8_t>(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4)};
  const float px = 1.0f / static_cast<float>(size);
  for (int j = 0; j < size; ++j)
    for (int i = 0; i < size; ++i) {
      const float x = (static_cast<float>(i) + 0.5f) * px, y = (static_cast<float>(j) + 0.5f) * px;
      const Colour c = shrink == 1.0f ? Scene(x, y, px) : Scene(0.5f + (x - 0.5f) / shrink, 0.5f + (y - 0.5f) / shrink, px / shrink);
      const float alpha = rounded ? Cover(RoundBox(x, y, 0.5f, 0.5f, 0.5f, 0.5f, 0.2f), px) : 1.0f;
      std::uint8_t* out = &img.pixels[(static_cast<std::size_t>(j) * static_cast<std::size_t>(size) + static_cast<std::size_t>(i)) * 4];
      out[0] = static_cast<std::uint8_t>(std::lround(c.r * 255));
      out[1] = static_cast<std::uint8_t>(std::lround(c.g * 255));
      out[2] = static_cast<std::uint8_t>(std::lround(c.b * 255));
      out[3] = static_cast<std::uint8_t>(std::lround(alpha * 255));
    }
  return img;
}

}  // namespace

RgbaImage MakeAppIcon(int size) { return Draw(size, 1.0f, true); }

// The car spans about 0.6 of the picture across and sits low: at 0.8 of its size its farthest
// corner is some 0.35 from the centre, inside the 0.4 every launcher's mask keeps.
RgbaImage MakeMaskableAppIcon(int size) { return Draw(size, 0.8f, false); }

}  // namespace longhaul::frontend
