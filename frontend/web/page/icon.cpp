// Writes the game's icon at a size as raw RGBA rows (from the top), for the site's build; with
// --maskable, the full-square one a launcher cuts to its own shape.

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

#include "frontend/shell/AppIcon.h"

int main(int argc, char** argv) {
  const bool maskable = argc == 4 && std::strcmp(argv[1], "--maskable") == 0;
  if (argc != 3 && !maskable) {
    std::fprintf(stderr, "usage: longhaul-web-icon [--maskable] SIZE FILE.rgba\n");
    return 2;
  }
  const char* sizeText = argv[argc - 2];
  const char* path = argv[argc - 1];
  int size = 0;
  try {
    size = std::stoi(sizeText);
  } catch (const std::exception&) {
    size = 0;
  }
  if (size < 16 || size > 1024) {
    std::fprintf(stderr, "longhaul-web-icon: the size must be from 16 to 1024\n");
    return 2;
  }
  const longhaul::frontend::RgbaImage icon =
      maskable ? longhaul::frontend::MakeMaskableAppIcon(size) : longhaul::frontend::MakeAppIcon(size);
  std::FILE* out = std::fopen(path, "wb");
  if (!out) {
    std::fprintf(stderr, "longhaul-web-icon: cannot write %s\n", path);
    return 1;
  }
  const bool ok = std::fwrite(icon.pixels.data(), 1, icon.pixels.size(), out) == icon.pixels.size();
  return std::fclose(out) == 0 && ok ? 0 : 1;
}
