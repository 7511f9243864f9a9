#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/view/Painter.h"

namespace longhaul::frontend {

// A label's text split into styled runs. The tags are those the game's labels use:
//   <size=NN%>  NN per cent of the label's own size      <size=NN>  NN canvas units
//   <color=name> or <color=#rrggbb[aa]>                   </size> </color> end the innermost
// Tags nest; a line break is "\n". A tag that is not one of these stays in the text as written,
// and a closing tag without an opening one is dropped.
struct RichRun {
  std::string text;
  float size = 40;
  std::optional<Rgba> color;  // none: the label's colour
};
using RichLine = std::vector<RichRun>;

std::vector<RichLine> ParseRichText(std::string_view text, float baseSize);
// The text without its tags, as a player reads it.
std::string PlainText(std::string_view text);

enum class TextAlign { Left, Center, Right };

struct PlacedRun {
  Point baseline;
  std::string text;
  TextStyle style;
};

struct TextLayout {
  std::vector<PlacedRun> runs;
  float width = 0, height = 0;  // of the text as placed
  float fit = 1;                // how far it was shrunk to fit its box
};

// Places the lines inside box, centred vertically, aligned horizontally. A line of words far
// wider than the box wraps between words; text still wider or taller than the box is shrunk (in
// steps, so a readout that changes every frame keeps one size for long stretches), never grown.
TextLayout LayoutRichText(Painter& painter, const std::vector<RichLine>& lines, Box box, TextAlign align,
                          Rgba color, bool bold);

}  // namespace longhaul::frontend
