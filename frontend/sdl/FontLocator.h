#pragma once

#include <string>

namespace longhaul::frontend::sdl {

// The font files of the type the game uses (DejaVu Sans), found through fontconfig, with the
// usual Debian paths as a fallback. Empty when the system has no such font.
struct FontFiles {
  std::string regular, bold;
};

FontFiles LocateFonts();

}  // namespace longhaul::frontend::sdl
