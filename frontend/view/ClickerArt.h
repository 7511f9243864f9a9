#pragma once

#include "frontend/view/ArtContext.h"

namespace longhaul::engine {
class GameObject;
}

namespace longhaul::frontend {

// The clicker's art: the warm background and the big tap target.
class ClickerArt {
 public:
  static void Background(ArtContext& ctx, Box canvas);
  static void TapTarget(ArtContext& ctx, const engine::GameObject& object, Box box);
};

}  // namespace longhaul::frontend
