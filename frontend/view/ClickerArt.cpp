/*
 * Paints a backdrop and a round button as named pictures, leaving the button's motion to the
 * placement passed with each picture. Nothing is kept here between frames: the pulse and ring
 * follow ctx.time, while the pressed and hovered looks follow ctx.input. The caption goes on last,
 * so it lies over the button.
 */
#include "frontend/view/ClickerArt.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Text.h"
#include "frontend/view/Hash.h"
#include "frontend/view/PainterPalette.h"
#include "frontend/view/WidgetArt.h"

namespace longhaul::frontend {

using namespace palette;

void ClickerArt::Background(ArtContext& ctx, Box canvas) {
  // A warm backdrop with soft confetti dots: one opaque picture.
  ctx.painter.DrawPicture({"clicker-back"}, canvas, [canvas](Painter& p) {
    p.FillGradient(canvas, 0, Rgba{0xFF, 0xF8, 0xEC, 0xFF}, kClickerBack);
    for (int i = 0; i < 40; ++i) {
      // Hashing the index instead of drawing random numbers keeps every dot in place whenever the
      // picture is repainted.
      const Point c{Hash(i, 41) * canvas.w, kTabBarHeight + Hash(i, 42) * (canvas.h - kTabBarHeight)};
      const float r = 6 + 10 * Hash(i, 43);
      static constexpr Rgba kDots[] = {{0xF5, 0xB7, 0x00, 0x26}, {0xFF, 0x6B, 0x6B, 0x22}, {0x4C, 0x8D, 0xFF, 0x1E}};
      p.FillEllipse(c, r, r, kDots[i % 3]);
    }
  });
}

void ClickerArt::TapTarget(ArtContext& ctx, const engine::GameObject& object, Box box) {
  Painter& p = ctx.painter;
  const bool pressed = ctx.input.pressed.contains(&object);
  const bool hovered = ctx.input.hovered == &object;
  const float r = std::min(box.w, box.h) / 2;
  const Point c{box.cx(), box.cy()};
  const float breathe = 1 + 0.015f * std::sin(static_cast<float>(ctx.time) * 2.2f);
  // A press replaces the pulse with a fixed size: r = 100 gives 94 while held, otherwise 98.5 to
  // 101.5.
  const float rr = r * (pressed ? 0.94f : breathe);
  // Runs from 0 to 1 about every 1.67 seconds. The ring's alpha falls from 64 to 0 meanwhile, so
  // it has faded out before it jumps back to its starting size.
  const float ring = std::fmod(static_cast<float>(ctx.time) * 0.6f, 1.0f);
  // The spreading ring and the breathing button are pictures of their resting size, stretched.
  const float grow = 1 + ring * 0.25f;
  p.DrawPicture({"tap-ring"}, {c.x - r - 2, c.y - r - 2, 2 * r + 4, 2 * r + 4}, [c, r](Painter& q) {
    q.FillEllipse(c, r, r, kTapTarget);
  }, {0, c, Rgba{255, 255, 255, static_cast<std::uint8_t>(std::lround(255 * 0.25f * (1 - ring)))}, grow, grow});
  const float k = rr / r;
  // Both flags change what is painted, so each combination needs its own key, 0 to 3. The box is
  // taller than wide because the shadow reaches 1.08 r below the centre.
  p.DrawPicture({"tap-target", static_cast<std::uint64_t>((pressed ? 1 : 0) | (hovered ? 2 : 0))},
                {c.x - r - 2, c.y - r - 2, 2 * r + 4, 2 * r * 1.1f + 4}, [=](Painter& q) {
    q.FillEllipse({c.x, c.y + r * 0.08f}, r, r, Rgba{0x10, 0x18, 0x30, 0x30});
    // The darker rim shows half as far when pressed, so the button looks pushed in.
    q.FillEllipse({c.x, c.y + (pressed ? r * 0.03f : r * 0.06f)}, r, r, Darken(kTapTarget, 0.25f));
    q.FillEllipse(c, r, r, hovered ? Lighten(kTapTarget, 0.08f) : kTapTarget);
    q.FillEllipse({c.x, c.y - r * 0.06f}, r * 0.86f, r * 0.84f, Lighten(kTapTarget, 0.12f));
    q.FillEllipse({c.x - r * 0.3f, c.y - r * 0.42f}, r * 0.34f, r * 0.18f, Rgba{0xFF, 0xFF, 0xFF, 0x60});
  }, {0, c, Rgba{255, 255, 255, 255}, k, k});
  const engine::Text* caption = object.GetComponent<engine::Text>();
  // A copy, so the changed surface colour does not reach the caller's later drawing.
  ArtContext inner = ctx;
  inner.surface = kTapTarget;
  if (caption && !caption->text.empty()) {
    WidgetArt::Label(inner, *caption, {c.x - rr * 0.7f, c.y - rr * 0.4f, rr * 1.4f, rr * 0.8f}, true);
  } else {
    WidgetArt::Caption(inner, "TAP!", {c.x - rr * 0.7f, c.y - rr * 0.3f, rr * 1.4f, rr * 0.6f}, rr * 0.38f,
                       Rgba{0xFF, 0xFF, 0xFF, 0xFF});
  }
}

}  // namespace longhaul::frontend
