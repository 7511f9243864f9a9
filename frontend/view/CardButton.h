#pragma once

#include <functional>
#include <string>

#include "frontend/view/ArtContext.h"
#include "frontend/view/SceneView.h"

namespace longhaul::frontend {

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
