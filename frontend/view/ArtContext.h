#pragma once

#include <map>
#include <optional>
#include <string>
#include <set>
#include <string>

#include "engine/Canvas.h"
#include "frontend/view/Effects.h"
#include "frontend/view/ImageBank.h"
#include "frontend/view/Painter.h"
#include "frontend/view/ScreenLayout.h"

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

// A tank as its readout shows it.
enum class FuelLevel { Ok, Low, Empty };

// What every piece of art draws with.
struct ArtContext {
  Painter& painter;
  ImageBank& images;
  const Effects& effects;
  const Interaction& input;
  double time = 0;   // seconds since the window opened, for flicker and drift
  Rgba surface;      // what labels drawn now sit on, to pick dark or light text
  // Buttons whose caption the window says instead for now (an advert's wait).
  const std::map<const engine::GameObject*, std::string>* captions = nullptr;
  FuelLevel roadFuel = FuelLevel::Ok, shipFuel = FuelLevel::Ok;
  // The screen the frame is laid out for; none: the 1920 x 1080 canvas as it is.
  const ScreenLayout* screen = nullptr;
};

// Draws `draw` as a cached picture of `area` (see Painter::DrawPicture): the art gets a context
// whose painter is the picture's.
template <class Draw>
void DrawAsPicture(ArtContext& ctx, const PictureKey& key, Box area, const Draw& draw, const PicturePlacement& at = {}) {
  ctx.painter.DrawPicture(key, area, [&](Painter& p) {
    ArtContext inner{p, ctx.images, ctx.effects, ctx.input, ctx.time, ctx.surface, ctx.captions, ctx.roadFuel, ctx.shipFuel, ctx.screen};
    draw(inner);
  }, at);
}

// A name for a colour inside a picture's key.
inline std::string ColorKey(Rgba c) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (std::uint8_t v : {c.r, c.g, c.b, c.a}) {
    out += kHex[v >> 4];
    out += kHex[v & 15];
  }
  return out;
}

// The canvas box of an object: its rectangle around its world position, with y turned to
// point down. Nothing for an object without a usable rectangle.
std::optional<Box> CanvasBox(const engine::GameObject& object);

using engine::kCanvasHeight;
using engine::kCanvasWidth;
constexpr float kTabBarHeight = 96;

}  // namespace longhaul::frontend
