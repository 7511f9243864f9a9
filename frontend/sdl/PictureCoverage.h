#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace longhaul::frontend::sdl {

// Where a picture covers what lies under it. The software renderer blends a pixel for several
// times what copying one costs, and a clear pixel costs it nothing when it is skipped: so a
// picture is shown as the rectangles it is opaque in (copied), the ones it is partly see-through
// in (blended), and nothing where it is clear.
struct CoveredRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool opaque = false;
};

// The picture's rectangles in its own pixels, from its straight-alpha ARGB pixels (alpha in the
// top byte), `width` by `height`, judged in tiles of `tileWidth` by `tileHeight` pixels. A tile
// is opaque when every pixel in it is, clear when every pixel is, and blended otherwise;
// neighbours of a kind join along a row of tiles, and rows that split alike join downwards. The
// rectangles never overlap and together cover every pixel that is not clear.
std::vector<CoveredRect> SplitByCoverage(std::span<const std::uint32_t> argb, int width, int height, int tileWidth = 64,
                                         int tileHeight = 16);

}  // namespace longhaul::frontend::sdl
