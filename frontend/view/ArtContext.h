#pragma once

#include <optional>
#include <set>

#include "engine/Canvas.h"
#include "frontend/view/Effects.h"
#include "frontend/view/ImageBank.h"
#include "frontend/view/Painter.h"

namespace longhaul::engine {
class GameObject;
}

namespace longhaul::frontend {

// Where the pointers are, as far as the look of the controls is concerned.
struct Interaction {
  const engine::GameObject* hovered = nullptr;
  std::set<const engine::GameObject*> pressed;
  std::optional<Point> mouse;   // where the mouse is over the canvas, for the window's own controls
  bool overControl = false;     // the mouse is over something it can press
};

// What every piece of art draws with.
struct ArtContext {
  Painter& painter;
  ImageBank& images;
  const Effects& effects;
  const Interaction& input;
  double time = 0;   // seconds since the window opened, for flicker and drift
  Rgba surface;      // what labels drawn now sit on, to pick dark or light text
};

// The canvas box of an object: its rectangle around its world position, with y turned to
// point down. Nothing for an object without a usable rectangle.
std::optional<Box> CanvasBox(const engine::GameObject& object);

using engine::kCanvasHeight;
using engine::kCanvasWidth;
constexpr float kTabBarHeight = 96;

}  // namespace longhaul::frontend
