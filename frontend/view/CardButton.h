#pragma once

#include <functional>
#include <string>

#include "frontend/view/ArtContext.h"
#include "frontend/view/SceneView.h"

namespace longhaul::frontend {

// The window's own cards' colours: a quiet button, a row set into the card, the card itself.
namespace card {
inline constexpr Rgba kQuiet{0xEE, 0xF1, 0xF6, 0xFF};
inline constexpr Rgba kInset{0xF1, 0xF4, 0xF8, 0xFF};
inline constexpr Rgba kWhite{0xFF, 0xFF, 0xFF, 0xFF};
}  // namespace card

// A button of the window's own cards (the save cards, the sync cards) in the look of the scene's
// buttons: a lip below a soft face. On a phone it is a finger wide however narrow its card had
// to stay, and it is tapped where it is drawn.
struct CardButton {
  float captionSize = 38;
  // Greyed, and taking no tap, while it has nothing to do (a sync already under way).
  bool greyWithoutAction = false;

  void Draw(ArtContext& ctx, SceneView& view, Box box, const std::string& caption, Rgba fill,
            const std::function<void()>& action) const;
};

// Whether the mouse is over a box drawn where the view is now placed (the mouse is in the
// screen's canvas units; what is drawn may be a placed sheet).
bool CardHovered(const ArtContext& ctx, const SceneView& view, Box b);

}  // namespace longhaul::frontend
