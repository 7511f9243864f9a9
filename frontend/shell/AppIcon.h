#pragma once

#include "frontend/shell/PngImage.h"

namespace longhaul::frontend {

// The game's icon, drawn in code: a red car on a road under a sunny sky, in a rounded square.
// The window shows it, and the install puts it beside the desktop entry.
RgbaImage MakeAppIcon(int size);
// The same picture for a launcher that cuts icons to its own shape (a phone's home screen): it
// fills the whole square, opaque, with the car and the sun inside the central circle of 0.4 of
// the size that every such shape keeps.
RgbaImage MakeMaskableAppIcon(int size);

}  // namespace longhaul::frontend
