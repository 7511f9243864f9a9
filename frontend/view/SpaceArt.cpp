/*
 * Draws the space scene from simple shapes, with the movement taken from the context's clock and
 * star travel and the colours from an object's Image where it has one. Ship works out the hull
 * colour and the bob, then ShipBody chooses between an upright and a lying drawing by the box's
 * proportions. Shapes that stay the same go through DrawPicture under a key that carries their
 * colours, and a flame's flicker is only a stretch given with the picture. A key must change with
 * anything that changes the shapes inside it, apart from the box.
 */
#include "frontend/view/SpaceArt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/ParticleSystem.h"
#include "engine/RawImage.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "frontend/view/Hash.h"
#include "frontend/view/PainterPalette.h"
#include "frontend/view/WidgetArt.h"

namespace longhaul::frontend {

namespace {

using namespace palette;
constexpr float kPi = std::numbers::pi_v<float>;

// Builds a 512 by 512 tile of 420 stars. Places and brightness come from Hash of the star's index
// instead of a random generator, so nothing here varies from one build to the next.
ImageId Stars(ArtContext& ctx) {
  return ctx.images.Get(ctx.painter, "stars", [] {
    Pixels px{512, 512, {}};
    px.rgba.assign(512 * 512, 0x00FFFFFFu);
    for (int i = 0; i < 420; ++i) {
      const int x = static_cast<int>(Hash(i, 1) * 511), y = static_cast<int>(Hash(i, 2) * 511);
      const float bright = 0.4f + 0.6f * Hash(i, 3);
      const bool big = Hash(i, 4) > 0.9f;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          // A small star lights its centre pixel alone. A big one, whose fourth hash is over 0.9,
          // also lights the four pixels beside it at 0.45 of its brightness, and the corners stay
          // empty.
          const float fall = (dx == 0 && dy == 0) ? 1.0f : ((dx == 0 || dy == 0) && big ? 0.45f : 0.0f);
          if (fall <= 0) continue;
          // Wrapped so that a star at the edge goes on at the opposite side and the tile repeats
          // without a seam: x 0 with dx -1 gives 511. Adding 512 first keeps the remainder from
          // being negative.
          const int xx = (x + dx + 512) % 512, yy = (y + dy + 512) % 512;
          const auto a = static_cast<std::uint8_t>(255 * bright * fall);
          px.rgba[static_cast<std::size_t>(yy * 512 + xx)] = Pixels::Pack(Rgba{255, 255, 255, a});
        }
    }
    return px;
  });
}

}  // namespace

void SpaceArt::Background(ArtContext& ctx, Box canvas) {
  Painter& p = ctx.painter;
  // The deep sky and a faint nebula: one opaque picture that never changes. Over it the stars
  // stream down past the ship, smooth at any speed, the near ones three times as fast as the
  // far: each a small dot, which costs a software renderer far less than a star layer as
  // large as the window.
  p.DrawPicture({"space-sky"}, canvas, [canvas](Painter& q) {
    q.FillGradient(canvas, 0, kSpaceTop, kSpaceBottom);
    q.FillShadow({canvas.x + canvas.w * 0.58f, canvas.y + canvas.h * 0.22f, canvas.w * 0.3f, canvas.h * 0.25f}, 200, 260,
                 Rgba{0x6A, 0x4C, 0xD8, 0x22});
    q.FillShadow({canvas.x + canvas.w * 0.52f, canvas.y + canvas.h * 0.36f, canvas.w * 0.2f, canvas.h * 0.16f}, 160, 220,
                 Rgba{0x4C, 0x8D, 0xFF, 0x1C});
  });
  const float travel = ctx.effects.starTravel();
  struct Layer {
    int count, seed;
    float travel, radius, alpha;
  };
  // The near layer's travel is taken modulo 1 after tripling: 0.4 becomes 0.2. Three is a whole
  // number, so a travel that goes from 1 back to 0 makes neither layer jump. The seeds are ten
  // apart because each star reads four of them, from seed to seed + 3, and the layers must not
  // share any.
  for (const Layer layer : {Layer{170, 20, travel, 1.2f, 110}, Layer{40, 30, std::fmod(travel * 3, 1.0f), 1.9f, 160}})
    for (int i = 0; i < layer.count; ++i) {
      // Each star keeps its own starting height and comes back at the top once past the bottom: a
      // start of 0.9 with a travel of 0.3 lands at 0.2 of the canvas height.
      const float y = std::fmod(Hash(i, layer.seed) + layer.travel, 1.0f);
      const Point c{canvas.x + Hash(i, layer.seed + 1) * canvas.w, canvas.y + y * canvas.h};
      const float r = layer.radius * (1 + Hash(i, layer.seed + 2));
      // With a hash of at most 1 the near layer's alpha ends at 250, which still fits the byte.
      p.FillEllipse(c, r, r, Rgba{0xFF, 0xFF, 0xFF, static_cast<std::uint8_t>(layer.alpha + 90 * Hash(i, layer.seed + 3))});
    }
  // A few stars that twinkle.
  for (int i = 0; i < 24; ++i) {
    // The sine is shifted to 0..1, so the radius swings between 2.5 and 4.5 and the alpha between
    // 90 and 230. Rate and phase depend on the index, which keeps the stars from pulsing together.
    const float tw = 0.5f + 0.5f * std::sin(static_cast<float>(ctx.time) * (1.5f + Hash(i, 9) * 2) + static_cast<float>(i));
    const Point c{Hash(i, 7) * canvas.w, kTabBarHeight + Hash(i, 8) * (canvas.h - kTabBarHeight)};
    p.FillEllipse(c, 2.5f + 2 * tw, 2.5f + 2 * tw, Rgba{0xFF, 0xFF, 0xFF, static_cast<std::uint8_t>(90 + 140 * tw)});
  }
}

void SpaceArt::StarField(ArtContext& ctx, const engine::GameObject& object, Box box) {
  const ImageId stars = Stars(ctx);
  engine::UvRect uv{0, 0, 1, 1};
  if (auto* raw = object.GetComponent<engine::RawImage>()) uv = raw->uvRect;
  // The window is sized in tiles of 512 units, so stars keep their size whatever the box: with a
  // uvRect width of 1, a box 1024 wide takes a window two tiles wide. Changing the uvRect's x and
  // y is what makes the field drift.
  ctx.painter.DrawImage(stars, box, {uv.x, uv.y, uv.width * box.w / 512, uv.height * box.h / 512},
                        Rgba{255, 255, 255, 220});
}

// The first source found decides, even when it answers 0: a particle system, then an image, then a
// slider elsewhere on the canvas, then a fixed value.
float SpaceArt::ThrustOf(const engine::GameObject& object) {
  // A playing system counts as at least 0.15, so its flame stays visible: a start speed of 0.5
  // gives 0.05 and is raised, while 10 or more gives 1. A stopped one gives 0.
  if (auto* particles = object.GetComponent<engine::ParticleSystem>())
    return particles->isPlaying() ? std::clamp(particles->startSpeed / 10.0f, 0.15f, 1.0f) : 0.0f;
  if (auto* image = object.GetComponent<engine::Image>()) return image->fillAmount();
  // The canvas's thrust slider, when the thruster carries nothing of its own.
  const engine::GameObject* root = &object;
  while (root->parent() && root->parent()->parent()) root = root->parent();
  // The climb ends one level below the topmost object, so only that branch is searched. The stack
  // takes the last child first, and the first slider met is the one used, so a second slider in
  // the branch could change the answer.
  std::vector<const engine::GameObject*> stack{root};
  while (!stack.empty()) {
    const engine::GameObject* o = stack.back();
    stack.pop_back();
    if (auto* slider = o->GetComponent<engine::Slider>()) {
      const float range = slider->maxValue() - slider->minValue();
      // A slider from 0 to 20 standing at 5 gives 0.25. An empty or reversed range gives 0 and
      // avoids the division.
      return range > 0 ? std::clamp((slider->value() - slider->minValue()) / range, 0.0f, 1.0f) : 0.0f;
    }
    for (const auto& c : o->children()) stack.push_back(c.get());
  }
  return 0.6f;
}

void SpaceArt::Ship(ArtContext& ctx, const engine::GameObject& object, Box box) {
  const float bob = std::sin(static_cast<float>(ctx.time) * 1.6f) * 6;
  Rgba hull{0xF2, 0xF5, 0xFA, 0xFF};
  if (auto* image = object.GetComponent<engine::Image>()) {
    const Rgba c = FromEngine(image->color);
    // A fully transparent or plain white image counts as no tint and leaves the default hull
    // colour.
    if (c.a > 0 && !(c == Rgba{255, 255, 255, 255})) hull = Mix(hull, c, 0.35f);
  }
  const Box b{box.x, box.y + bob, box.w, box.h};
  // Fins and nozzle reach outside the box, by up to 6 percent at the sides when upright and 5
  // percent above and below when lying. The 8 percent margin keeps them inside the picture's area.
  const float mx = b.w * 0.08f, my = b.h * 0.08f;
  // The bob moves the area and the body together and stays out of the key, so the ship keeps one
  // key for as long as its hull colour holds.
  DrawAsPicture(ctx, {"ship-" + ColorKey(hull)}, {b.x - mx, b.y - my, b.w + 2 * mx, b.h + 2 * my},
                [b, hull](ArtContext& art) { ShipBody(art, b, hull); });
}

namespace {

// The ship standing up, nose to the top: the voyage flies it upwards.
void UprightShip(Painter& p, Box b, Rgba hull) {
  // Takes fractions of the box, with v 0 at the nose end. Values outside 0..1 put the fins and the
  // nozzle beyond the box.
  auto at = [&](float u, float v) { return Point{b.x + b.w * u, b.y + b.h * v}; };
  const Rgba fin = kStop;
  p.FillPolygon(std::array<Point, 4>{at(0.24f, 0.58f), at(-0.06f, 0.90f), at(-0.04f, 1.0f), at(0.26f, 0.88f)}, fin);
  p.FillPolygon(std::array<Point, 4>{at(0.76f, 0.58f), at(1.06f, 0.90f), at(1.04f, 1.0f), at(0.74f, 0.88f)}, fin);
  // Nozzle under the hull.
  p.FillPolygon(std::array<Point, 4>{at(0.34f, 0.94f), at(0.66f, 0.94f), at(0.74f, 1.03f), at(0.26f, 1.03f)},
                Rgba{0x6B, 0x73, 0x80, 0xFF});
  // Runs from the left foot up a quarter ellipse to the tip, then down the mirrored side to the
  // right foot. With no inset the half width is 0.31 at the shoulder; halfway up the curve, at t
  // 0.5, it is still about 0.27, at a height of 0.24.
  auto hullShape = [&](float inset) {
    std::vector<Point> body;
    const float l = 0.19f + inset, r = 0.81f - inset, half = (r - l) / 2;
    body.push_back(at(l, 0.95f));
    for (int k = 0; k <= 14; ++k) {
      const float t = 1.0f - static_cast<float>(k) / 14;  // 1 at the shoulder, 0 at the tip
      const float hw = half * std::sqrt(std::max(0.0f, 1 - (1 - t) * (1 - t)));
      body.push_back(at(0.5f - hw, 0.03f + inset + 0.42f * t));
    }
    for (int k = 14; k >= 0; --k) {
      const float t = 1.0f - static_cast<float>(k) / 14;
      const float hw = half * std::sqrt(std::max(0.0f, 1 - (1 - t) * (1 - t)));
      body.push_back(at(0.5f + hw, 0.03f + inset + 0.42f * t));
    }
    body.push_back(at(r, 0.95f));
    return body;
  };
  // The darker full shape goes first and the inset one over it, which leaves a dark rim all round.
  p.FillPolygon(hullShape(0), Darken(hull, 0.14f));
  p.FillPolygon(hullShape(0.035f), hull);
  // The nose cone, a stripe, the window.
  std::vector<Point> nose;
  for (int k = 0; k <= 16; ++k) {
    const float a = std::numbers::pi_v<float> * static_cast<float>(k) / 16;
    // Half an ellipse from 0.3 to 0.7 across, whose top at 0.03 meets the tip of the hull's
    // outline.
    nose.push_back(at(0.5f - 0.2f * std::cos(a), 0.2f - 0.17f * std::sin(a)));
  }
  p.FillPolygon(nose, fin);
  p.FillRect({b.x + b.w * 0.225f, b.y + b.h * 0.72f, b.w * 0.55f, b.h * 0.05f}, kResearch);
  const Point w = at(0.5f, 0.42f);
  p.FillEllipse(w, b.w * 0.17f, b.w * 0.17f, Rgba{0x9A, 0xA3, 0xAF, 0xFF});
  p.FillEllipse(w, b.w * 0.125f, b.w * 0.125f, Rgba{0x4C, 0x8D, 0xFF, 0xFF});
  p.FillEllipse({w.x - b.w * 0.04f, w.y - b.w * 0.04f}, b.w * 0.04f, b.w * 0.04f, Rgba{0xFF, 0xFF, 0xFF, 0xC0});
  p.FillRect({b.x + b.w * 0.62f, b.y + b.h * 0.5f, b.w * 0.06f, b.h * 0.4f}, Rgba{0xFF, 0xFF, 0xFF, 0x50});
}

}  // namespace

void SpaceArt::ShipBody(ArtContext& ctx, Box b, Rgba hull) {
  Painter& p = ctx.painter;
  // A box 100 wide turns upright only above a height of 120, so square and nearly square boxes get
  // the lying ship with its nose to the right.
  if (b.h > b.w * 1.2f) return UprightShip(p, b, hull);
  auto at = [&](float u, float v) { return Point{b.x + b.w * u, b.y + b.h * v}; };
  const Rgba fin = kStop;
  // Fins above and below, then the hull, the nose cone and the window.
  const std::array<Point, 4> upper = {at(0.16f, 0.30f), at(0.04f, -0.05f), at(0.20f, -0.02f), at(0.45f, 0.30f)};
  const std::array<Point, 4> lower = {at(0.16f, 0.70f), at(0.04f, 1.05f), at(0.20f, 1.02f), at(0.45f, 0.70f)};
  p.FillPolygon(upper, fin);
  p.FillPolygon(lower, fin);
  std::vector<Point> body;
  // The half ellipse forms the front, from (0.62, 0.2) through the nose at (1, 0.5) to (0.62,
  // 0.8); the two points added after it close the tail.
  for (int s = 0; s <= 24; ++s) {
    const float a = -kPi / 2 + kPi * static_cast<float>(s) / 24;
    body.push_back({b.x + b.w * (0.62f + 0.38f * std::cos(a)), b.y + b.h * (0.5f + 0.3f * std::sin(a))});
  }
  body.push_back(at(0.08f, 0.76f));
  body.push_back(at(0.08f, 0.24f));
  p.FillPolygon(body, Darken(hull, 0.12f));
  // Reuses the outline, squeezed to 86 percent about the middle and lifted by 3 percent, so the
  // dark one shows mostly along the belly. In a box 100 high the lowest point goes from 30 below
  // the middle to 22.8, the highest from 30 above it to 28.8. It must come after the dark fill,
  // since it changes the points in place.
  for (Point& q : body) q.y = b.cy() + (q.y - b.cy()) * 0.86f - b.h * 0.03f;
  p.FillPolygon(body, hull);
  std::vector<Point> nose;
  for (int s = 0; s <= 12; ++s) {
    const float a = -kPi / 2 + kPi * static_cast<float>(s) / 12;
    nose.push_back({b.x + b.w * (0.86f + 0.14f * std::cos(a)), b.y + b.h * (0.5f + 0.21f * std::sin(a))});
  }
  p.FillPolygon(nose, fin);
  p.FillEllipse(at(0.62f, 0.46f), b.h * 0.16f, b.h * 0.16f, Rgba{0x9A, 0xA3, 0xAF, 0xFF});
  p.FillEllipse(at(0.62f, 0.46f), b.h * 0.12f, b.h * 0.12f, Rgba{0x4C, 0x8D, 0xFF, 0xFF});
  p.FillEllipse(at(0.60f, 0.42f), b.h * 0.04f, b.h * 0.04f, Rgba{0xFF, 0xFF, 0xFF, 0xC0});
  p.FillRoundedRect({b.x + b.w * 0.12f, b.y + b.h * 0.47f, b.w * 0.34f, b.h * 0.06f}, 4, Rgba{0x4C, 0x8D, 0xFF, 0xFF});
}

void SpaceArt::Thruster(ArtContext& ctx, const engine::GameObject& object, Box box) {
  Painter& screen = ctx.painter;
  // The clock drives a flicker between 0.72 and 1. The box's position is part of the phase, so
  // thrusters in different places don't flicker in step.
  const float t = static_cast<float>(ctx.time);
  // The flame is a picture at its full length, stretched as it flickers.
  const float flicker = 0.86f + 0.14f * std::sin(t * 31 + box.x * 0.37f) * std::sin(t * 17 + box.y);
  Rgba core = kFlameCore;
  if (auto* image = object.GetComponent<engine::Image>()) core = FromEngine(image->color);
  // The flame stays solid even when the image's colour is transparent; only its hue is wanted.
  core.a = 255;
  const Rgba tip = Luminance(core) > 0.6f ? Lighten(core, 0.5f) : Mix(core, kFlameTip, 0.7f);
  // A box at least as tall as it is wide already has the flame's length, so ThrustOf is asked only
  // for the lying case below.
  if (box.h >= box.w) {
    // A flame hanging from the nozzle line at the top of its box; the box's length is the thrust.
    const float len = box.h, w = box.w;
    const Point root{box.cx(), box.y};
    // Leaves room for whichever reaches lower, the flame's tip or the soft edge of its glow. With
    // length and width both 100 that is the glow, at 135, plus 4 to spare.
    const float reach = std::max(len, len * 0.9f + w * 0.45f) + 4;
    const Box area{box.x - w * 0.7f, box.y - w * 0.6f, w * 2.4f, reach + w * 0.6f};
    screen.DrawPicture({"flame-down-" + ColorKey(core) + ColorKey(tip)}, area, [=](Painter& p) {
    p.FillShadow({box.x - w * 0.2f, box.y, w * 1.4f, len * 0.9f}, w * 0.6f, w * 0.9f, Fade(core, 0.35f));
    std::vector<Point> flame;
    for (int k = 0; k <= 10; ++k) {
      const float a = std::numbers::pi_v<float> * static_cast<float>(k) / 10;
      flame.push_back({root.x - std::cos(a) * w * 0.5f, root.y - std::sin(a) * w * 0.12f});
    }
    flame.push_back({root.x + w * 0.18f, root.y + len * 0.75f});
    flame.push_back({root.x, root.y + len});
    flame.push_back({root.x - w * 0.18f, root.y + len * 0.75f});
    p.FillPolygon(flame, core);
    const std::array<Point, 4> inner = {Point{root.x - w * 0.26f, root.y}, Point{root.x + w * 0.26f, root.y},
                                        Point{root.x + w * 0.06f, root.y + len * 0.62f}, Point{root.x - w * 0.06f, root.y + len * 0.62f}};
    p.FillPolygon(inner, tip);
    }, {0, root, Rgba{255, 255, 255, 255}, 1, flicker});
    return;
  }
  // Lying down: the flame points back (left) from the nozzle at the box's right end.
  const float thrust = ThrustOf(object);
  // Rounded to steps of 4 because the length is part of the key: a thrust that changes smoothly
  // then makes far fewer different pictures. A box 50 wide at thrust 0.5 gives 85, which becomes
  // 84.
  const float full = std::round(box.w * (0.4f + 2.6f * thrust) / 4) * 4, len = full;
  const float h = box.h;
  const Point mouth{box.x, box.cy()};
  // With next to no thrust the flame is left out, but the nozzle is still drawn.
  if (thrust > 0.01f) {
    const Box area{mouth.x - len * 1.1f - 4, mouth.y - h * 0.6f, len * 1.1f + 12, h * 1.2f};
    screen.DrawPicture({"flame-back-" + ColorKey(core) + ColorKey(tip) + '-' + std::to_string(std::lround(full))}, area,
                       [=](Painter& p) {
    p.FillPolygon(std::array<Point, 4>{Point{mouth.x + 4, mouth.y - h * 0.55f}, Point{mouth.x - len * 1.1f, mouth.y - h * 0.12f},
                                       Point{mouth.x - len * 1.1f, mouth.y + h * 0.12f}, Point{mouth.x + 4, mouth.y + h * 0.55f}},
                  Fade(core, 0.3f));
    p.FillPolygon(std::array<Point, 3>{Point{mouth.x + 2, mouth.y - h * 0.42f}, Point{mouth.x - len, mouth.y},
                                       Point{mouth.x + 2, mouth.y + h * 0.42f}},
                  core);
    p.FillPolygon(std::array<Point, 3>{Point{mouth.x + 2, mouth.y - h * 0.22f}, Point{mouth.x - len * 0.6f, mouth.y},
                                       Point{mouth.x + 2, mouth.y + h * 0.22f}},
                  tip);
    }, {0, mouth, Rgba{255, 255, 255, 255}, flicker, 1});
  }
  // Drawn after the flame to cover its root, which runs up to 4 units into the nozzle.
  screen.FillPolygon(std::array<Point, 4>{Point{box.x, box.y}, Point{box.right(), box.y + h * 0.18f},
                                     Point{box.right(), box.bottom() - h * 0.18f}, Point{box.x, box.bottom()}},
                Rgba{0x6B, 0x73, 0x80, 0xFF});
}

void SpaceArt::Planet(ArtContext& ctx, const engine::GameObject& object, Box box) {
  Painter& screen = ctx.painter;
  Rgba c{0x6C, 0x5C, 0xE7, 0xFF};
  if (auto* image = object.GetComponent<engine::Image>()) c = FromEngine(image->color);
  // The shorter side sets the radius, so the planet stays round and centred in a box that isn't
  // square.
  const float r = std::min(box.w, box.h) / 2;
  const Point m{box.cx(), box.cy()};
  // The ring, at 1.45 times the radius, is the widest part, so the picture's area has to reach
  // past it: 155 for a radius of 100.
  const float reach = r * 1.55f;
  screen.DrawPicture({"planet-" + ColorKey(c)}, {m.x - reach, m.y - reach, 2 * reach, 2 * reach}, [=](Painter& p) {
    p.FillEllipse(m, r * 1.15f, r * 1.15f, Fade(c, 0.15f));
    p.FillEllipse(m, r, r, c);
    p.FillEllipse({m.x - r * 0.25f, m.y - r * 0.25f}, r * 0.6f, r * 0.55f, Lighten(c, 0.15f));
    p.StrokeArc(m, r * 1.45f, r * 0.12f, 0.15f, kPi - 0.15f, Fade(Lighten(c, 0.4f), 0.7f));
  });
}

}  // namespace longhaul::frontend
