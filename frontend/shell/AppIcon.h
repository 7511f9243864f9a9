#pragma once

#include "frontend/shell/PngImage.h"

namespace longhaul::frontend {

// The game's icon, drawn in code: a red car on a road under a sunny sky, in a rounded square.
// The window shows it, and the install puts it beside the desktop entry.
RgbaImage MakeAppIcon(int size);

}  // namespace longhaul::frontend
