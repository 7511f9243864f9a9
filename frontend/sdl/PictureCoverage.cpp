/*
 * Sorts the tiles of a picture by their alpha and joins like neighbours into few rectangles, for a
 * caller to copy, blend or skip. Each row of tiles is classed first, then cut into runs of one
 * kind; a run that is not clear either lengthens a matching rectangle from the row above or starts
 * a new one. Bad sizes or too few pixels give an empty list.
 */
#include "frontend/sdl/PictureCoverage.h"

#include <algorithm>
#include <cstddef>

namespace longhaul::frontend::sdl {

namespace {

enum class Kind : std::uint8_t { Clear, Opaque, Mixed };

// Stops at the first pixel that settles it: a partial alpha, or one that makes both clear and
// opaque present.
Kind TileKind(std::span<const std::uint32_t> argb, int width, int x0, int y0, int x1, int y1) {
  bool anyClear = false, anyOpaque = false;
  for (int y = y0; y < y1; ++y) {
    const std::uint32_t* row = argb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    for (int x = x0; x < x1; ++x) {
      const std::uint32_t a = row[x] >> 24;
      if (a == 0) anyClear = true;
      else if (a == 0xFF) anyOpaque = true;
      else return Kind::Mixed;
      if (anyClear && anyOpaque) return Kind::Mixed;
    }
  }
  return anyOpaque ? Kind::Opaque : Kind::Clear;
}

}  // namespace

std::vector<CoveredRect> SplitByCoverage(std::span<const std::uint32_t> argb, int width, int height, int tileWidth,
                                         int tileHeight) {
  std::vector<CoveredRect> out;
  if (width <= 0 || height <= 0 || tileWidth <= 0 || tileHeight <= 0 ||
      argb.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
    return out;
  // The rectangles the last row of tiles ended with, which this one may lengthen.
  std::vector<std::size_t> open, next;
  std::vector<Kind> kinds;
  for (int y0 = 0; y0 < height; y0 += tileHeight) {
    const int y1 = std::min(height, y0 + tileHeight);
    kinds.clear();
    for (int x0 = 0; x0 < width; x0 += tileWidth) kinds.push_back(TileKind(argb, width, x0, y0, std::min(width, x0 + tileWidth), y1));
    next.clear();
    for (std::size_t t = 0; t < kinds.size();) {
      std::size_t end = t + 1;
      while (end < kinds.size() && kinds[end] == kinds[t]) ++end;
      // The last tile may be narrow: 100 pixels in tiles of 64 end at min(100, 128), so x1 is 100.
      const int x0 = static_cast<int>(t) * tileWidth, x1 = std::min(width, static_cast<int>(end) * tileWidth);
      if (kinds[t] != Kind::Clear) {
        const bool opaque = kinds[t] == Kind::Opaque;
        const auto above = std::find_if(open.begin(), open.end(), [&](std::size_t i) {
          const CoveredRect& r = out[i];
          return r.x == x0 && r.w == x1 - x0 && r.opaque == opaque && r.y + r.h == y0;
        });
        if (above != open.end()) {
          out[*above].h += y1 - y0;
          next.push_back(*above);
        } else {
          out.push_back({x0, y0, x1 - x0, y1 - y0, opaque});
          // Indexes are kept, not pointers, because push_back may move the rectangles.
          next.push_back(out.size() - 1);
        }
      }
      t = end;
    }
    // A clear run leaves no entry, so a rectangle never reaches down across a gap.
    open.swap(next);
  }
  return out;
}

}  // namespace longhaul::frontend::sdl
