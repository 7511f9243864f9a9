#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "frontend/view/Painter.h"

namespace longhaul::frontend::web {

// One drawing of a frame as the canvas painter hands it to the page: where its numbers are in
// the frame's list, the most it can paint and the clip it is drawn under.
struct DrawnOp {
  std::uint32_t from = 0, to = 0;  // its numbers, the opcode first
  Box box;                         // canvas units, within its clip
  Box clip{0, 0, -1, -1};          // a negative width for none
  int picture = 0;                 // the picture it shows, else 0
  bool text = false;               // its string is in the frame's text (its offset may move)
  // A curved or slanted edge: the canvas antialiases it a little differently where a clip cuts
  // it, or under a clip of more than one box, so a part drawn again takes it in whole.
  bool curved = false;
};

// A box that one drawing paints opaque in every pixel; `op` is the first drawing of it.
struct SolidBox {
  Box box;
  std::uint32_t op = 0;
};

// A frame as far as the page sees it.
struct DrawnFrame {
  std::span<const float> commands;
  std::string_view text;
  std::span<const DrawnOp> ops;
};

// Where `next` would look different from `shown`, the frame the canvas holds: boxes in canvas
// units, none when it would look the same, for the page to draw each under a clip of its own. A drawing that differs, or shows a picture drawn
// again (`redrawn`), damages where it paints in either frame; what an unchanged opaque drawing
// covers after the last change shows the same either way and is left out, and so is what lies
// beyond the `screen`. `margin` (a couple of the page's pixels, in canvas units) takes in the
// antialiased edges. The boxes do not meet, and each holds whole every curved drawing of `next`
// that reaches into it, so what the page draws there is what it would draw with no clip.
//
// Drawn in the order of the list, a pixel's colour follows from the drawings that reach it:
// where the same drawings in the same order reach it in both frames, it keeps its colour.
std::vector<Box> FrameDamage(const DrawnFrame& shown, const DrawnFrame& next, std::span<const SolidBox> solid,
                             std::span<const int> redrawn, Box screen, float margin);

}  // namespace longhaul::frontend::web
