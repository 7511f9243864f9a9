#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace longhaul::frontend {

// An 8-bit RGBA picture, row by row from the top: the window's screenshots and its icon.
struct RgbaImage {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;  // width * height * 4

  struct Pixel {
    std::uint8_t r, g, b, a;
  };
  Pixel At(int x, int y) const;
};

class PngImage {
 public:
  // False, with `error` set, when the file cannot be written.
  static bool Write(const std::string& path, const RgbaImage& image, std::string& error);
  // Reads 8-bit RGB or RGBA pictures without interlacing (what Write makes and most tools do);
  // nothing, with `error` set, for anything else or a damaged file.
  static std::optional<RgbaImage> Read(const std::string& path, std::string& error);
};

}  // namespace longhaul::frontend
