// Writes the game's icon at a size as raw RGBA rows (from the top), for the site's build.

#include <cstdio>
#include <string>

#include "frontend/shell/AppIcon.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: longhaul-web-icon SIZE FILE.rgba\n");
    return 2;
  }
  const int size = std::stoi(argv[1]);
  if (size < 16 || size > 1024) {
    std::fprintf(stderr, "longhaul-web-icon: the size must be from 16 to 1024\n");
    return 2;
  }
  const longhaul::frontend::RgbaImage icon = longhaul::frontend::MakeAppIcon(size);
  std::FILE* out = std::fopen(argv[2], "wb");
  if (!out) {
    std::fprintf(stderr, "longhaul-web-icon: cannot write %s\n", argv[2]);
    return 1;
  }
  const bool ok = std::fwrite(icon.pixels.data(), 1, icon.pixels.size(), out) == icon.pixels.size();
  return std::fclose(out) == 0 && ok ? 0 : 1;
}
