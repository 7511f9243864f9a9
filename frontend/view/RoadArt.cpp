/*
 * Draws the driving scene: sky, scrolling scenery layers, road and lane marks, vehicles, clouds
 * and the two pedals. Each RoadArt method but Background gets an object and its box, and takes
 * what it needs from the object, such as its Image colour, RawImage uvRect or rotation. Shapes
 * that stay the same between frames go into named pictures whose keys carry what changes them,
 * such as a colour or a state, while tilt, turn and scroll are applied as the picture is placed.
 * Scenery goes through Scrolling with one drawing function per layer; parts that blink or pulse
 * are painted directly on top.
 */
#include "frontend/view/RoadArt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/RawImage.h"
#include "engine/VisualKeys.h"
#include "frontend/view/Hash.h"
#include "frontend/view/PainterPalette.h"
#include "frontend/view/WidgetArt.h"

namespace longhaul::frontend {

namespace {

using namespace palette;
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kTau = 2 * kPi;


// The Image's colour wins whenever the object has that component, whatever its alpha; fallback
// serves just the objects without one.
Rgba Tint(const engine::GameObject& object, Rgba fallback) {
  if (auto* image = object.GetComponent<engine::Image>()) return FromEngine(image->color);
  return fallback;
}

// Without a RawImage the result is a default UvRect. Callers that divide by its width check for a
// positive value first.
engine::UvRect Uv(const engine::GameObject& object) {
  if (auto* raw = object.GetComponent<engine::RawImage>()) return raw->uvRect;
  return {};
}

// Scenery one `period` wide, drawn as a picture that scrolls: the art moves left as the car
// drives right. Inside the picture the period is drawn beside itself too, so what reaches over
// its edge comes back in at the other side, as it would from the next copy.
void Scrolling(Painter& p, std::string_view name, Box band, float period, float u, Box art,
               const std::function<void(Painter&, float)>& draw,
               const std::function<void(Painter&, float)>& under = {}) {
  // Written as a negated test so that a NaN period is turned away too, as are a period of 1 or
  // less and a scroll offset that is not finite. Nothing is drawn then.
  if (!(period > 1) || !std::isfinite(u)) return;
  // The callback holds references to this function's arguments and to locals of its callers, so it
  // has to run before DrawScrollingPicture returns and must not be kept for later.
  p.DrawScrollingPicture({std::string(name), 0}, band, period, u, [&](Painter& q) {
    // Drawn once and before the copies. If the ground were part of draw, the middle copy's ground
    // would paint over whatever the left copy, drawn just before it, hangs across the edge.
    if (under) under(q, art.x);
    // One copy on each side is enough while no shape reaches further than a whole period over the
    // edge. With a period of 960, a bush that ends at 980 shows its last 20 units at the left
    // through the copy at -960.
    for (float k : {-1.0f, 0.0f, 1.0f}) draw(q, art.x + k * period);
  });
}

// A filled profile: y(x) along the top, the box bottom below.
void Profile(Painter& p, float x0, float period, float bottom, const std::function<float(float)>& top, Rgba color,
             float step = 24) {
  std::vector<Point> pts;
  pts.push_back({x0, bottom});
  // The extra 0.01 lets the last sample at t = period through when the additions round slightly
  // upwards. top is given a fraction from 0 to 1, so a curve made of sin(t * kTau * n) with a
  // whole n has equal heights at both ends and joins the next period without a step.
  for (float t = 0; t <= period + 0.01f; t += step) pts.push_back({x0 + t, top(t / period)});
  pts.push_back({x0 + period, bottom});
  p.FillPolygon(pts, color);
}

// Turns q about pivot, anticlockwise on screen for positive degrees, since y grows downwards: a
// point 10 to the right of the pivot turned by 90 ends up 10 above it.
Point Rotate(Point q, Point pivot, float degrees) {
  const float a = degrees * kPi / 180;
  const float dx = q.x - pivot.x, dy = q.y - pivot.y;
  return {pivot.x + dx * std::cos(a) + dy * std::sin(a), pivot.y - dx * std::sin(a) + dy * std::cos(a)};
}

// Lets a shape be written in fractions of its box, with (0, 0) at the top left and (1, 1) at the
// bottom right, and turned about a pivot given in canvas units. Fractions outside 0 to 1 are
// allowed; the bumpers use -0.01 and 1.01.
struct Frame {
  Box box;
  Point pivot;
  float angle = 0;
  Point At(float u, float v) const { return Rotate({box.x + box.w * u, box.y + box.h * v}, pivot, angle); }
  std::vector<Point> Poly(std::initializer_list<std::pair<float, float>> uv) const {
    std::vector<Point> out;
    for (auto [u, v] : uv) out.push_back(At(u, v));
    return out;
  }
  // A rounded box in the frame's coordinates, rotated with it.
  std::vector<Point> RoundBox(float u0, float v0, float u1, float v1, float radius) const {
    std::vector<Point> out;
    const float x0 = box.x + box.w * u0, x1 = box.x + box.w * u1, y0 = box.y + box.h * v0, y1 = box.y + box.h * v1;
    // Limits the radius to half the shorter side, so the corner arcs of a thin strip meet instead
    // of crossing and its ends become half circles.
    radius = std::min({radius, (x1 - x0) / 2, (y1 - y0) / 2});
    // Corners run top right, bottom right, bottom left, top left, and start holds the angle at
    // which each one's quarter turn begins. Both arrays must keep the same order: the straight
    // sides arise from joining one arc's last point to the next arc's first.
    const Point c[4] = {{x1 - radius, y0 + radius}, {x1 - radius, y1 - radius}, {x0 + radius, y1 - radius}, {x0 + radius, y0 + radius}};
    const float start[4] = {-kPi / 2, 0, kPi / 2, kPi};
    for (int k = 0; k < 4; ++k)
      for (int s = 0; s <= 6; ++s) {
        // Seven points for each quarter, both ends included, so the outline has 28 points.
        const float a = start[k] + kPi / 2 * static_cast<float>(s) / 6;
        out.push_back(Rotate({c[k].x + std::cos(a) * radius, c[k].y + std::sin(a) * radius}, pivot, angle));
      }
    return out;
  }
};

void MountainsLayer(Painter& p, Box box, float x0, float period) {
  {
    // Smaller fractions of the height lie higher up. Subtracting |sin| gives six rounded humps a
    // period with sharp dips between them, and the top stays between 0.42 and 0.68 of the box
    // height.
    Profile(p, x0, period, box.bottom(), [&](float t) {
      return box.y + box.h * (0.62f - 0.14f * std::fabs(std::sin(t * kTau * 3)) - 0.06f * std::sin(t * kTau * 7 + 1));
    }, Rgba{0xC9, 0xDE, 0xF3, 0xFF});
    Profile(p, x0, period, box.bottom(), [&](float t) {
      // One minus |sin| turns the shape over: four pointed crests a period with round valleys. The
      // crests are narrow, hence the finer step of 16, which cuts less off their tips than 24
      // would.
      const float ridge = 1 - std::fabs(std::sin(t * kTau * 2.0f + 0.6f));
      return box.y + box.h * (0.80f - 0.18f * ridge - 0.04f * std::sin(t * kTau * 11));
    }, Rgba{0xAE, 0xCB, 0xEA, 0xFF}, 16);
  }
}

// Two rolling bands, the nearer painted over the farther. Every wave count (2, 5, 3, 7) is whole;
// a fractional one would leave a cliff where one period meets the next.
void HillsLayer(Painter& p, Box box, float x0, float period) {
  {
    Profile(p, x0, period, box.bottom(), [&](float t) {
      return box.y + box.h * (0.42f + 0.13f * std::sin(t * kTau * 2) + 0.08f * std::sin(t * kTau * 5 + 1.3f));
    }, kHillFar);
    // Soft stripes of field on the hills.
    Profile(p, x0, period, box.bottom(), [&](float t) {
      return box.y + box.h * (0.66f + 0.09f * std::sin(t * kTau * 3 + 2) + 0.05f * std::sin(t * kTau * 7));
    }, Rgba{0x93, 0xCB, 0x8E, 0xFF});
  }
}

void TownLayer(Painter& p, Box box, float x0, float period) {
  static constexpr std::array<Rgba, 6> walls = {{{0xF6, 0xD6, 0xAD, 0xFF}, {0xF4, 0xB6, 0xA6, 0xFF},
                                                  {0xB8, 0xD4, 0xEE, 0xFF}, {0xD9, 0xCF, 0xF2, 0xFF},
                                                  {0xFB, 0xE7, 0xA1, 0xFF}, {0xC9, 0xE4, 0xC5, 0xFF}}};
  {
    float x = 40;
    // Places buildings from left to right until fewer than 120 units of the period remain, with 40
    // slots as a second limit. A building begun just before that point may still cross the
    // period's end, and the neighbouring copy drawn by Scrolling brings the rest back in.
    for (int i = 0; x < period - 120 && i < 40; ++i) {
      // Each property passes its own second argument to Hash (7 for gaps, 1 for width, 2 for
      // height and so on), so changing one number alters that property and leaves the others as
      // they are. An empty plot still moves x on by its width.
      const bool gap = Hash(i, 7) < 0.12f;
      const float w = 70 + 70 * Hash(i, 1);
      if (gap) {
        x += w;
        continue;
      }
      const float h = box.h * (0.28f + 0.5f * Hash(i, 2));
      // The factor 5.99 rather than 6 keeps the index inside the six colours even for a hash of
      // exactly 1, which gives 5.
      const Rgba wall = walls[static_cast<std::size_t>(Hash(i, 3) * 5.99f)];
      const float bx = x0 + x, by = box.bottom() - h;
      p.FillRect({bx, by, w, h}, wall);
      p.FillRect({bx + w - 10, by, 10, h}, Darken(wall, 0.08f));
      if (Hash(i, 4) < 0.45f) {
        // The ridge rises 34 to 54 units over the wall for hashes from 0 to 1, and the eaves stand
        // out by 6. Layer leaves 64 units above the town's box, so a taller roof needs more room
        // there.
        const std::array<Point, 3> roof = {Point{bx - 6, by}, Point{bx + w / 2, by - 34 - 20 * Hash(i, 5)}, Point{bx + w + 6, by}};
        p.FillPolygon(roof, Rgba{0xD9, 0x82, 0x6A, 0xFF});
      } else {
        p.FillRect({bx - 3, by - 8, w + 6, 8}, Darken(wall, 0.18f));
      }
      // Windows, lit or dark.
      for (float wy = by + 16; wy + 18 < box.bottom() - 10; wy += 30)
        for (float wx = bx + 12; wx + 14 < bx + w - 12; wx += 24) {
          const bool lit = Hash(static_cast<int>(wx * 3 + wy), 9) < 0.35f;
          p.FillRoundedRect({wx, wy, 12, 16}, 3, lit ? Rgba{0xFF, 0xF4, 0xC2, 0xFF} : Rgba{0x7E, 0x93, 0xB3, 0xB0});
        }
      x += w + 6 + 14 * Hash(i, 6);
    }
    // A water tower over the roofs.
    const float tx = x0 + period * 0.62f, ty = box.y + box.h * 0.2f;
    // The legs start 40 below the tank's top while the tank is 52 high, so their upper 12 units
    // are hidden once the tank is painted last.
    p.FillRect({tx - 4, ty + 40, 8, box.bottom() - ty - 40}, Rgba{0x9A, 0x8C, 0x80, 0xFF});
    p.FillRect({tx - 30, ty + 40, 6, box.bottom() - ty - 40}, Rgba{0x9A, 0x8C, 0x80, 0xFF});
    p.FillRect({tx + 24, ty + 40, 6, box.bottom() - ty - 40}, Rgba{0x9A, 0x8C, 0x80, 0xFF});
    p.FillRoundedRect({tx - 44, ty, 88, 52}, 16, Rgba{0xE8, 0x9B, 0x7E, 0xFF});
  }
}

void TreesLayer(Painter& p, Box box, float x0, float period) {
  // Shared by the ground's outline and the trees, so that each trunk stands where the hill is at
  // its x.
  auto hill = [&](float t) {
    return box.y + box.h * (0.42f + 0.08f * std::sin(t * kTau * 3 + 0.5f) + 0.05f * std::sin(t * kTau * 8));
  };
  {
    Profile(p, x0, period, box.bottom(), hill, kHillMid);
    for (int i = 0; i < 26; ++i) {
      if (Hash(i, 11) < 0.25f) continue;
      // The period is cut into 26 slots and a tree moves at most half a slot to the right of its
      // start, for a hash up to 1, which keeps the spacing uneven but the order intact.
      const float t = (static_cast<float>(i) + 0.5f * Hash(i, 12)) / 26.0f;
      // The foot goes 14 units below the hill line, so a trunk on a slope shows no gap on its
      // lower side.
      const float x = x0 + t * period, ground = hill(t) + 14;
      const float r = 26 + 20 * Hash(i, 13);
      if (Hash(i, 14) < 0.35f) {
        // A pine.
        p.FillRect({x - 5, ground - 30, 10, 30}, Rgba{0x7A, 0x55, 0x3A, 0xFF});
        // Three tiers from the bottom up, each overlapping the one before. For r = 40 the half
        // widths are 44, 34 and 24, and the tips lie 80, 104 and 128 units above the foot.
        for (int k = 0; k < 3; ++k) {
          const float w = r * (1.1f - 0.25f * static_cast<float>(k)), top = ground - 24 - r * (0.9f + 0.6f * static_cast<float>(k));
          const std::array<Point, 3> tri = {Point{x - w, top + r * 1.1f}, Point{x, top - r * 0.5f}, Point{x + w, top + r * 1.1f}};
          p.FillPolygon(tri, k % 2 ? Rgba{0x3E, 0x8A, 0x45, 0xFF} : Rgba{0x35, 0x7D, 0x3D, 0xFF});
        }
      } else {
        // The trunk reaches r + 6 above the foot while the crown begins at half of r, so the
        // crown, painted next, covers the trunk's upper end.
        p.FillRect({x - 6, ground - r - 6, 12, r + 6}, Rgba{0x8B, 0x5E, 0x3C, 0xFF});
        p.FillEllipse({x, ground - r * 1.5f}, r, r, kHillNear);
        p.FillEllipse({x - r * 0.3f, ground - r * 1.75f}, r * 0.55f, r * 0.5f, Rgba{0x63, 0xB0, 0x52, 0xFF});
      }
    }
  }
}

// The far road at the top of the verge, where the far vehicles drive, and the grass: under
// everything the verge's copies draw.
void VergeGround(Painter& p, Box box, float x0, float period) {
  // VergeLayer works out the same two edges for its lane dashes and fence, so both places have to
  // change together. The pale strip above the road reaches 21 units over the box, within the 24
  // that Layer adds for the verge.
  const float roadTop = box.y - 16, roadBottom = box.y + 38;
  p.FillRect({x0, roadTop - 5, period, 5}, Rgba{0xC8, 0xCC, 0xD2, 0xFF});
  p.FillRect({x0, roadTop, period, roadBottom - roadTop}, Rgba{0x83, 0x8A, 0x94, 0xFF});
  p.FillRect({x0, roadBottom, period, box.bottom() - roadBottom}, Rgba{0x5C, 0xAD, 0x4E, 0xFF});
}

void VergeLayer(Painter& p, Box box, float x0, float period) {
  const float roadTop = box.y - 16, roadBottom = box.y + 38;
  {
    for (int i = 0; i < 12; ++i)
      p.FillRect({x0 + static_cast<float>(i) * period / 12, (roadTop + roadBottom) / 2 - 2, 50, 4}, Rgba{0xE9, 0xEC, 0xEF, 0xC0});
    // A fence and bushes along the grass.
    const float railY = roadBottom + 22;
    // Sixteen posts at equal parts of the period, with none at its end: the next copy's first post
    // stands there, so the spacing runs on over the edge. The twelve road dashes follow the same
    // rule.
    for (int i = 0; i < 16; ++i) {
      const float x = x0 + static_cast<float>(i) * period / 16;
      p.FillRoundedRect({x, railY - 6, 8, 40}, 3, Rgba{0xF1, 0xE6, 0xD2, 0xFF});
    }
    p.FillRect({x0, railY + 4, period, 6}, Rgba{0xF1, 0xE6, 0xD2, 0xFF});
    for (int i = 0; i < 9; ++i) {
      // Each bush lies somewhere in its own ninth of the period. With r up to 38 it spreads as
      // much as 57 units to either side, so the first and last can cross the edge and rely on the
      // neighbouring copies.
      const float x = x0 + (static_cast<float>(i) + Hash(i, 21)) * period / 9;
      const float r = 22 + 16 * Hash(i, 22);
      const float y = box.bottom() - 18;
      p.FillEllipse({x, y}, r * 1.5f, r, Rgba{0x3F, 0x8C, 0x3A, 0xFF});
      p.FillEllipse({x - r * 0.4f, y - r * 0.35f}, r * 0.7f, r * 0.5f, Rgba{0x52, 0xA0, 0x45, 0xFF});
    }
  }
}

// Declared ahead because Car and Van use them before their bodies appear. The unnamed namespaces
// further down are the same one as this, so the definitions match these declarations.
void CarBody(Painter& p, Box box, Rgba paint);
void VanBody(Painter& p, Box box, Rgba paint);

}  // namespace

void RoadArt::Background(ArtContext& ctx, Box canvas) {
  // For a canvas that starts above 0 the height grows by the same amount, so the gradient still
  // ends at 760: with y = -100 it is 860 high. The grass starts at 740 and overlaps it, leaving no
  // seam.
  ctx.painter.FillGradient({canvas.x, canvas.y, canvas.w, 760 - std::min(0.0f, canvas.y)}, 0, kSkyTop, kSkyHorizon);
  ctx.painter.FillRect({canvas.x, 740, canvas.w, canvas.bottom() - 740}, Rgba{0x5C, 0xAD, 0x4E, 0xFF});
}

void RoadArt::Sky(ArtContext& ctx, const engine::GameObject& object, Box box) {
  const Point c{box.cx(), box.cy()};
  // Rays turn with the backdrop's rotation. They repeat every fourteenth of a turn and turn
  // slowly, so the picture (the sky behind them and the sun too: one opaque picture) is drawn
  // again only when they have turned by a quarter of a degree: twice a second, faint as they
  // are, they still turn, and a standing car's screen is drawn no more often than that.
  constexpr int kRays = 14;
  constexpr float kStep = 0.25f;
  const float period = 360.0f / kRays;
  // The double fmod brings negative rotations into the range too: -10 stays -10, plus 25.71 is
  // 15.71, which the second fmod leaves alone.
  const float degrees = std::fmod(std::fmod(object.localEulerAngles.z, period) + period, period);
  // Steps run from 0 to 102. An angle just short of a full period, such as 25.7, rounds to 103,
  // and the remainder turns that into 0, the same picture as no turn at all.
  const auto step = static_cast<std::uint64_t>(std::lround(degrees / kStep)) % static_cast<std::uint64_t>(std::lround(period / kStep));
  // Taken from the rounded step and not from the exact angle, so that what is drawn depends on the
  // number in the picture's key.
  const float turn = static_cast<float>(step) * kStep * kPi / 180;
  // The sky reaches the screen's edges where they lie beyond the canvas's.
  Box sky{0, 0, kCanvasWidth, 760};
  if (ctx.screen) {
    const Box v = ctx.screen->visible();
    // Grows the box to the screen's visible part but never makes it smaller than the canvas. The
    // lower edge stays at 760: if the screen begins at -50, the height becomes 810.
    sky = {std::min(0.0f, v.x), std::min(0.0f, v.y), std::max(kCanvasWidth, v.w), 760 - std::min(0.0f, v.y)};
  }
  ctx.painter.DrawPicture({"sky", step, true}, sky, [=](Painter& p) {
    p.FillGradient(sky, 0, kSkyTop, kSkyHorizon);
    const float reach = 2200;
    for (int i = 0; i < kRays; ++i) {
      const float a = turn + kTau * static_cast<float>(i) / kRays;
      // A ray fills 45% of its share, about 11.6 of 25.7 degrees, so the gaps are a little wider
      // than the rays.
      const float b = a + kTau / kRays * 0.45f;
      const std::array<Point, 3> wedge = {c, Point{c.x + std::cos(a) * reach, c.y - std::sin(a) * reach},
                                          Point{c.x + std::cos(b) * reach, c.y - std::sin(b) * reach}};
      p.FillPolygon(wedge, Rgba{0xFF, 0xFF, 0xFF, 0x16});
    }
    // Glow from the outside in, with radii from 335 down to 155 and alpha from 16 up to 32. The
    // discs lie on top of each other, so the light builds up towards the sun.
    for (int k = 5; k >= 1; --k) {
      const float r = 110.0f + 45.0f * static_cast<float>(k);
      p.FillEllipse(c, r, r, Rgba{0xFF, 0xF6, 0xD0, static_cast<std::uint8_t>(0x10 + 4 * (5 - k))});
    }
    p.FillEllipse(c, 104, 104, Rgba{0xFF, 0xE8, 0x8A, 0xFF});
    p.FillEllipse({c.x - 10, c.y - 10}, 84, 84, Rgba{0xFF, 0xF2, 0xB8, 0xFF});
  });
}

void RoadArt::Layer(ArtContext& ctx, const engine::GameObject& object, Box box) {
  const engine::UvRect uv = Uv(object);
  // uv.width says how many periods fit across the box: a box of 1920 with a width of 2 gives a
  // period of 960. A width of zero or less falls back to one period for the whole box.
  const float period = uv.width > 0 ? box.w / uv.width : box.w;
  const std::string& v = object.visual;
  void (*draw)(Painter&, Box, float, float) = nullptr;
  if (v == visual::kMountains) draw = MountainsLayer;
  else if (v == visual::kHillsFar) draw = HillsLayer;
  else if (v == visual::kTown) draw = TownLayer;
  else if (v == visual::kTrees) draw = TreesLayer;
  else if (v == visual::kVerge) draw = VergeLayer;
  // An object whose visual is none of the five layers draws nothing.
  if (!draw) return;
  // Roofs, crowns and the far road reach above the layer's box.
  const float above = draw == TownLayer ? 64 : draw == TreesLayer ? 88 : draw == VergeLayer ? 24 : 0;
  std::function<void(Painter&, float)> under;
  if (draw == VergeLayer) under = [&](Painter& q, float x0) { VergeGround(q, box, x0, period); };
  // The picture's band grows upwards by the headroom, but the drawing functions still get the
  // original box, so the heights they derive from it do not shift.
  Scrolling(ctx.painter, v, {box.x, box.y - above, box.w, box.h + above}, period, uv.x, box,
            [&](Painter& q, float x0) { draw(q, box, x0, period); }, under);
}

void RoadArt::Road(ArtContext& ctx, const engine::GameObject& object, Box box) {
  Painter& p = ctx.painter;
  const engine::UvRect uv = Uv(object);
  const float period = uv.width > 0 ? box.w / uv.width : box.w;
  const float kerb = 16;
  // Asphalt grain, generated once.
  const ImageId grain = ctx.images.Get(p, "asphalt", [] {
    Pixels px{256, 64, {}};
    px.rgba.resize(256 * 64);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 256; ++x) {
        // The two factors give every pixel of the tile its own seed: with 7919 and 131 both prime,
        // two seeds could coincide only 131 rows apart, and there are 64.
        const float n = Hash(x * 131 + y * 7919, 5);
        // About noise thresholds: above 0.93 a pixel becomes a faint white speck, below 0.06 a
        // fainter dark one, and the rest stay fully transparent so the road colour shows through.
        const std::uint8_t a = n > 0.93f ? 34 : (n < 0.06f ? 22 : 0);
        const std::uint8_t shade = n > 0.5f ? 255 : 0;
        px.rgba[static_cast<std::size_t>(y * 256 + x)] = Pixels::Pack(Rgba{shade, shade, shade, a});
      }
    return px;
  });
  // The asphalt with its grain and the darker band where the tyres run, kerbs in red and white
  // blocks and the ground below: one opaque picture, so the grain (four tiles a screen) scrolls
  // with it rather than being blended over it every frame.
  // The ground under the road reaches the screen's bottom edge.
  const float ground = ctx.screen ? std::max(kCanvasHeight, ctx.screen->visible().bottom()) : kCanvasHeight;
  const Box band{box.x, box.y, box.w, ground - box.y};
  Scrolling(p, "road", band, period, uv.x, box, [box, period, kerb, grain, ground](Painter& q, float x0) {
    q.FillRect({x0, box.y, period, box.h}, kRoad);
    for (float y : {box.y, box.bottom() - kerb}) {
      q.FillRect({x0, y, period, kerb}, kKerb);
      // Red goes on the even blocks over the white kerb. The block count must stay even, or two
      // blocks of one colour would meet where the period repeats.
      for (int i = 0; i < 24; i += 2)
        q.FillRect({x0 + static_cast<float>(i) * period / 24, y, period / 24, kerb}, Rgba{0xE5, 0x48, 0x4D, 0xFF});
    }
    q.FillRect({x0, box.bottom(), period, ground - box.bottom()}, Rgba{0x6B, 0xB5, 0x57, 0xFF});
    for (int i = 0; i < 14; ++i) {
      const float x = x0 + (static_cast<float>(i) + Hash(i, 31)) * period / 14;
      const float y = box.bottom() + 30 + 100 * Hash(i, 32);
      q.FillEllipse({x, y}, 14 + 10 * Hash(i, 33), 6, Rgba{0x4E, 0x9A, 0x43, 0xFF});
    }
    // The source width keeps the grain at four tiles per box width whatever the period: half a box
    // takes two. The pattern meets itself at the edge when 4 * period / box.w is whole.
    q.DrawImage(grain, {x0, box.y + kerb, period, box.h - 2 * kerb}, {0, 0, 4 * period / box.w, 1}, Rgba{255, 255, 255, 255});
    q.FillRect({x0, box.y + kerb, period, 10}, Rgba{0x00, 0x00, 0x00, 0x22});
  });
}

void RoadArt::LaneMarks(ArtContext& ctx, const engine::GameObject& object, Box box) {
  const engine::UvRect uv = Uv(object);
  const float period = uv.width > 0 ? box.w / uv.width : box.w;
  // Each dash takes 55% of a sixth of the period and the gap follows it, so the last gap ends at
  // the edge. For a period of 960 that is 88 units of paint and 72 of road.
  Scrolling(ctx.painter, "lane-marks", box, period, uv.x, box, [box, period](Painter& q, float x0) {
    for (int i = 0; i < 6; ++i)
      q.FillRoundedRect({x0 + static_cast<float>(i) * period / 6, box.y + 2, period / 6 * 0.55f, box.h - 4}, 4, kLaneMark);
  });
}

void RoadArt::Car(ArtContext& ctx, const engine::GameObject& object, Box box) {
  Painter& p = ctx.painter;
  const Rgba paint = Tint(object, Rgba{0xE5, 0x48, 0x4D, 0xFF});
  const float tilt = ctx.effects.Of(&object).angle;
  // Shadow on the road, which does not tilt.
  p.FillEllipse({box.cx(), box.y + box.h * 1.25f}, box.w * 0.52f, box.h * 0.1f, Rgba{0, 0, 0, 0x40});
  // The body in its paint, drawn upright once and turned as the car tilts.
  const Box area{box.x - box.w * 0.03f, box.y - box.h * 0.05f, box.w * 1.06f, box.h * 1.1f};
  // The paint is part of the key, so a repainted car gets its own picture, while the tilt is
  // passed with the placement and needs no redrawing. The area is 3% wider on each side to hold
  // the bumpers, which stick out by 1%.
  p.DrawPicture({"car-" + ColorKey(paint)}, area, [box, paint](Painter& q) { CarBody(q, box, paint); },
                {tilt, {box.x + box.w * 0.45f, box.y + box.h * 0.95f}, Rgba{255, 255, 255, 255}});
}

namespace {

void CarBody(Painter& p, Box box, Rgba paint) {
  // Zero, as Car turns the finished picture; an angle here would be added to that turn.
  const float tilt = 0;
  const Frame f{box, {box.x + box.w * 0.45f, box.y + box.h * 0.95f}, tilt};
  const Rgba dark = Darken(paint, 0.28f), light = Lighten(paint, 0.25f);
  // Cabin, then the body over its lower edge.
  p.FillPolygon(f.Poly({{0.17f, 0.50f}, {0.27f, 0.10f}, {0.31f, 0.05f}, {0.64f, 0.05f}, {0.69f, 0.10f}, {0.82f, 0.48f}}), dark);
  p.FillPolygon(f.Poly({{0.19f, 0.50f}, {0.285f, 0.13f}, {0.315f, 0.09f}, {0.635f, 0.09f}, {0.665f, 0.13f}, {0.79f, 0.48f}}), paint);
  const Rgba glass{0xBF, 0xE3, 0xFF, 0xFF};
  p.FillPolygon(f.Poly({{0.24f, 0.46f}, {0.315f, 0.16f}, {0.47f, 0.16f}, {0.47f, 0.46f}}), glass);
  p.FillPolygon(f.Poly({{0.505f, 0.46f}, {0.505f, 0.16f}, {0.635f, 0.16f}, {0.745f, 0.46f}}), glass);
  p.FillPolygon(f.Poly({{0.33f, 0.20f}, {0.37f, 0.20f}, {0.31f, 0.42f}, {0.28f, 0.42f}}), Rgba{0xFF, 0xFF, 0xFF, 0x90});
  p.FillPolygon(f.RoundBox(0.0f, 0.44f, 1.0f, 0.90f, box.h * 0.2f), dark);
  // The painted shell ends at 0.86 and the dark one beneath it at 0.90, which leaves a shaded sill
  // along the bottom.
  p.FillPolygon(f.RoundBox(0.005f, 0.43f, 0.995f, 0.86f, box.h * 0.2f), paint);
  p.FillPolygon(f.RoundBox(0.04f, 0.47f, 0.96f, 0.53f, 4), Rgba{light.r, light.g, light.b, 0xC0});
  // Wheel arches.
  for (float wu : {0.205f, 0.795f}) {
    std::vector<Point> arch;
    for (int s = 0; s <= 16; ++s) {
      const float a = kPi * static_cast<float>(s) / 16;
      // Both axes use the box height for the radius, so the arch stays round in a box of any
      // proportions; Frame's fractions would stretch it with the width.
      const Point q{box.x + box.w * wu + std::cos(a) * box.h * 0.36f, box.y + box.h * 0.97f - std::sin(a) * box.h * 0.36f};
      arch.push_back(Rotate(q, f.pivot, tilt));
    }
    p.FillPolygon(arch, Rgba{0x2A, 0x2E, 0x35, 0xFF});
  }
  // Door line and handle, headlight, tail lamp, bumpers.
  p.FillPolygon(f.Poly({{0.485f, 0.46f}, {0.492f, 0.46f}, {0.492f, 0.80f}, {0.485f, 0.80f}}), dark);
  p.FillPolygon(f.RoundBox(0.54f, 0.55f, 0.60f, 0.59f, 3), dark);
  p.FillPolygon(f.RoundBox(0.93f, 0.50f, 0.995f, 0.62f, 6), Rgba{0xFF, 0xF4, 0xC2, 0xFF});
  p.FillPolygon(f.RoundBox(0.005f, 0.50f, 0.04f, 0.64f, 5), Rgba{0x9E, 0x1C, 0x22, 0xFF});
  p.FillPolygon(f.RoundBox(0.88f, 0.78f, 1.01f, 0.88f, 6), Rgba{0x4A, 0x4F, 0x58, 0xFF});
  p.FillPolygon(f.RoundBox(-0.01f, 0.78f, 0.10f, 0.88f, 6), Rgba{0x4A, 0x4F, 0x58, 0xFF});
}

}  // namespace

void RoadArt::Wheel(ArtContext& ctx, const engine::GameObject& object, Box box) {
  const Point c{box.cx(), box.cy()};
  // Half the shorter side, so the wheel stays round and inside a box that is not square.
  const float r = std::min(box.w, box.h) / 2;
  // Drawn upright once, turned with the wheel.
  ctx.painter.DrawPicture({"wheel"}, {c.x - r, c.y - r, 2 * r, 2 * r}, [c, r](Painter& p) {
  const float turn = 0;
  p.FillEllipse(c, r, r, Rgba{0x22, 0x25, 0x2B, 0xFF});
  p.FillEllipse(c, r * 0.64f, r * 0.64f, Rgba{0xC9, 0xCE, 0xD6, 0xFF});
  p.FillEllipse(c, r * 0.52f, r * 0.52f, Rgba{0xA6, 0xAD, 0xB8, 0xFF});
  for (int i = 0; i < 5; ++i) {
    const float a = turn + kTau * static_cast<float>(i) / 5;
    // The half angle at the hub, halved at the outer end. The spoke still widens outwards, from
    // about 0.07 to 0.12 of r, because the outer end is over three times as far from the centre.
    // The hub cap of 0.18 covers the inner ends at 0.16.
    const float w = 0.22f;
    const std::array<Point, 4> spoke = {
        Point{c.x + std::cos(a - w) * r * 0.16f, c.y - std::sin(a - w) * r * 0.16f},
        Point{c.x + std::cos(a - w * 0.5f) * r * 0.54f, c.y - std::sin(a - w * 0.5f) * r * 0.54f},
        Point{c.x + std::cos(a + w * 0.5f) * r * 0.54f, c.y - std::sin(a + w * 0.5f) * r * 0.54f},
        Point{c.x + std::cos(a + w) * r * 0.16f, c.y - std::sin(a + w) * r * 0.16f}};
    p.FillPolygon(spoke, Rgba{0xE8, 0xEB, 0xEF, 0xFF});
  }
  p.FillEllipse(c, r * 0.18f, r * 0.18f, Rgba{0x6B, 0x73, 0x80, 0xFF});
  // A nub on the tyre shows the turn even when the spokes blur.
  p.FillEllipse({c.x + std::cos(turn) * r * 0.82f, c.y - std::sin(turn) * r * 0.82f}, r * 0.07f, r * 0.07f,
                Rgba{0x3A, 0x3E, 0x46, 0xFF});
  }, {object.localEulerAngles.z, c, Rgba{255, 255, 255, 255}});
}

void RoadArt::BrakeLight(ArtContext& ctx, const engine::GameObject&, Box box) {
  Painter& p = ctx.painter;
  const Point c{box.cx(), box.cy()};
  // Swings between 0.7 and 1, which takes the glow's alpha from 78 to 112. The lamp itself keeps
  // its colour.
  const float pulse = 0.85f + 0.15f * std::sin(static_cast<float>(ctx.time) * 18);
  p.FillShadow({c.x - box.w * 2.5f, c.y - box.h, box.w * 5, box.h * 2}, box.h, box.h * 2.5f,
               Rgba{0xFF, 0x30, 0x30, static_cast<std::uint8_t>(0x70 * pulse)});
  p.FillRoundedRect({box.x, box.y, box.w, box.h}, box.w / 2, Rgba{0xFF, 0x3B, 0x3B, 0xFF});
  p.FillRoundedRect({box.x + box.w * 0.25f, box.y + box.h * 0.2f, box.w * 0.5f, box.h * 0.4f}, box.w / 4, Rgba{0xFF, 0xC0, 0xC0, 0xFF});
}

void RoadArt::Cloud(ArtContext& ctx, const engine::GameObject& object, Box box) {
  Painter& p = ctx.painter;
  const Rgba white = Tint(object, Rgba{0xFF, 0xFF, 0xFF, 0xF0});
  // Takes over the alpha of white, so a see-through cloud has an equally see-through underside.
  const Rgba shade = Mix(white, Rgba{0xB8, 0xD2, 0xF0, white.a}, 0.45f);
  const bool hovered = ctx.input.hovered == &object;
  const float w = box.w, h = box.h;
  // Drifts 3 units up and down. The box's x shifts the phase, so clouds do not move in step: two
  // that lie about 314 units apart move in opposite directions.
  const float bob = std::sin(static_cast<float>(ctx.time) * 1.3f + box.x * 0.01f) * 3;
  const Rgba top = hovered ? Lighten(white, 0.5f) : white;
  // The bob moves the area and the shapes inside it by the same amount, so the picture's content
  // does not change and the key leaves the bob out. Hovering changes the top colour and with it
  // the key.
  p.DrawPicture({"cloud-" + ColorKey(top) + ColorKey(shade)}, {box.x, box.y + bob, w, h * 1.1f}, [=](Painter& q) {
    auto puffs = [&](float dy, Rgba c) {
      q.FillRoundedRect({box.x + w * 0.06f, box.y + h * 0.50f + dy + bob, w * 0.88f, h * 0.46f}, h * 0.23f, c);
      q.FillEllipse({box.x + w * 0.30f, box.y + h * 0.55f + dy + bob}, w * 0.19f, h * 0.36f, c);
      q.FillEllipse({box.x + w * 0.52f, box.y + h * 0.42f + dy + bob}, w * 0.23f, h * 0.42f, c);
      q.FillEllipse({box.x + w * 0.73f, box.y + h * 0.58f + dy + bob}, w * 0.16f, h * 0.3f, c);
    };
    // The shaded copy comes first and 8% lower, so just its bottom rim shows under the bright one.
    // It ends at 1.04 of the height, inside the area's 1.1.
    puffs(h * 0.08f, shade);
    puffs(0, top);
  });
}

void RoadArt::Van(ArtContext& ctx, const engine::GameObject& object, Box box) {
  Painter& p = ctx.painter;
  const Rgba paint = Tint(object, Rgba{0x4C, 0x8D, 0xFF, 0xFF});
  p.FillEllipse({box.cx(), box.bottom() + box.h * 0.2f}, box.w * 0.5f, box.h * 0.08f, Rgba{0, 0, 0, 0x38});
  // Upright in its tint, turned as it sways.
  const Box area{box.x - box.w * 0.02f, box.y - 2, box.w * 1.04f, box.h + 4};
  // Turned about the middle of its lower edge, so the roof swings while the bottom stays nearly in
  // place. The shadow above is painted separately and does not sway.
  p.DrawPicture({"van-" + ColorKey(paint)}, area, [box, paint](Painter& q) { VanBody(q, box, paint); },
                {ctx.effects.Of(&object).angle, {box.cx(), box.bottom()}, Rgba{255, 255, 255, 255}});
}

namespace {

void VanBody(Painter& p, Box box, Rgba paint) {
  const Frame f{box, {box.cx(), box.bottom()}, 0};
  const Rgba dark = Darken(paint, 0.25f);
  p.FillPolygon(f.RoundBox(0.0f, 0.02f, 1.0f, 1.0f, box.h * 0.16f), dark);
  p.FillPolygon(f.RoundBox(0.005f, 0.0f, 0.995f, 0.95f, box.h * 0.16f), paint);
  // Windscreen at the front (right), side windows, a stripe, lamps.
  const Rgba glass{0xBF, 0xE3, 0xFF, 0xFF};
  p.FillPolygon(f.Poly({{0.80f, 0.10f}, {0.93f, 0.10f}, {0.99f, 0.45f}, {0.80f, 0.45f}}), glass);
  for (int i = 0; i < 3; ++i) {
    // Windows start at 0.08, 0.32 and 0.56. The last ends at 0.75, clear of the windscreen's edge
    // at 0.80.
    const float u0 = 0.08f + 0.24f * static_cast<float>(i);
    p.FillPolygon(f.RoundBox(u0, 0.12f, u0 + 0.19f, 0.42f, 8), glass);
  }
  p.FillPolygon(f.RoundBox(0.01f, 0.55f, 0.99f, 0.62f, 3), Lighten(paint, 0.35f));
  p.FillPolygon(f.RoundBox(0.95f, 0.62f, 0.995f, 0.75f, 5), Rgba{0xFF, 0xF4, 0xC2, 0xFF});
  p.FillPolygon(f.RoundBox(0.005f, 0.62f, 0.04f, 0.78f, 4), Rgba{0x9E, 0x1C, 0x22, 0xFF});
  p.FillPolygon(f.RoundBox(-0.01f, 0.86f, 1.01f, 0.97f, 6), Rgba{0x4A, 0x4F, 0x58, 0xFF});
}

}  // namespace

void RoadArt::Sedan(ArtContext& ctx, const engine::GameObject& object, Box box) {
  const Rgba paint = Tint(object, Rgba{0x3D, 0xBE, 0x6B, 0xFF});
  ctx.painter.DrawPicture({"sedan-" + ColorKey(paint)}, {box.x - 2, box.y - 2, box.w + 4, box.h + 4}, [box, paint](Painter& p) {
  const Frame f{box, {box.cx(), box.bottom()}, 0};
  const Rgba dark = Darken(paint, 0.25f);
  p.FillPolygon(f.Poly({{0.22f, 0.50f}, {0.33f, 0.02f}, {0.68f, 0.02f}, {0.80f, 0.50f}}), paint);
  const Rgba glass{0xBF, 0xE3, 0xFF, 0xFF};
  p.FillPolygon(f.Poly({{0.28f, 0.48f}, {0.36f, 0.12f}, {0.49f, 0.12f}, {0.49f, 0.48f}}), glass);
  p.FillPolygon(f.Poly({{0.52f, 0.48f}, {0.52f, 0.12f}, {0.65f, 0.12f}, {0.74f, 0.48f}}), glass);
  // Painted after the cabin and glass, whose lower edges at 0.50 and 0.48 disappear behind the
  // body's top at 0.44.
  p.FillPolygon(f.RoundBox(0.0f, 0.45f, 1.0f, 1.0f, box.h * 0.2f), dark);
  p.FillPolygon(f.RoundBox(0.005f, 0.44f, 0.995f, 0.94f, box.h * 0.2f), paint);
  p.FillPolygon(f.RoundBox(0.93f, 0.55f, 0.995f, 0.68f, 4), Rgba{0xFF, 0xF4, 0xC2, 0xFF});
  });
}

void RoadArt::Ufo(ArtContext& ctx, const engine::GameObject& object, Box box) {
  Painter& p = ctx.painter;
  const Rgba hull = Tint(object, Rgba{0x96, 0xE6, 0xAA, 0xFF});
  const float hover = std::sin(static_cast<float>(ctx.time) * 2.4f) * 6;
  const Point c{box.cx(), box.cy() + hover};
  // The area follows the hovering centre, so the same picture serves at each height. It reaches
  // from 0.62 above the centre to 0.36 below; the dome needs 0.60 and the hull 0.34.
  p.DrawPicture({"ufo-" + ColorKey(hull)}, {box.x - 2, c.y - box.h * 0.62f, box.w + 4, box.h * 0.98f}, [c, box, hull](Painter& q) {
    q.FillEllipse({c.x, c.y - box.h * 0.18f}, box.w * 0.22f, box.h * 0.42f, Rgba{0xCF, 0xF1, 0xFF, 0xE0});
    q.FillEllipse({c.x, c.y + box.h * 0.08f}, box.w * 0.5f, box.h * 0.26f, Darken(hull, 0.2f));
    q.FillEllipse({c.x, c.y + box.h * 0.02f}, box.w * 0.48f, box.h * 0.2f, hull);
  });
  for (int i = 0; i < 5; ++i) {
    // Each lamp runs a fifth of a cycle ahead of the one to its left and is bright for half the
    // cycle. At time 0 the phases are 0, 0.2, 0.4, 0.6 and 0.8, so the first three are bright and
    // the last two dim. The lamps stay out of the picture because they change on their own.
    const float on = std::fmod(static_cast<float>(ctx.time) * 3 + static_cast<float>(i) * 0.2f, 1.0f) < 0.5f ? 1.0f : 0.4f;
    p.FillEllipse({c.x + box.w * (-0.32f + 0.16f * static_cast<float>(i)), c.y + box.h * 0.1f}, 7, 7,
                  Rgba{0xFF, 0xE0, 0x66, static_cast<std::uint8_t>(255 * on)});
  }
}

void RoadArt::Pedal(ArtContext& ctx, const engine::GameObject& object, Box box) {
  Painter& p = ctx.painter;
  const bool gas = object.visual == visual::kGasPedal;
  // With an empty tank the gas does nothing, so it neither looks pressed nor lit.
  const bool dead = gas && ctx.roadFuel == FuelLevel::Empty;
  const auto* image = object.GetComponent<engine::Image>();
  const Rgba tint = image ? FromEngine(image->color) : gas ? kGo : kStop;
  const Rgba base = dead ? Mix(tint, kDisabled, 0.75f) : tint;
  const bool pressed = !dead && ctx.input.pressed.contains(&object);
  const bool hovered = !dead && ctx.input.hovered == &object;
  const float lip = 14;
  // Must stay below lip: pressed, the face moves down 10 of the 14 units and leaves 4 of the
  // darker base showing under it.
  const float sink = pressed ? 10 : 0;
  const float radius = 40;
  const Box face{box.x, box.y + sink, box.w, box.h - lip};
  // The badge sits 14 units in from the face's top corner, at the right on the gas and at the left
  // on the brake (58 is its width of 44 plus 14). Being measured from face, it sinks with the
  // pedal.
  const Box key{gas ? face.right() - 58 : face.x + 14, face.y + 14, 44, 40};
  // The pedal in each of its states is a picture; its captions are drawn over it.
  const std::uint64_t state = (pressed ? 1 : 0) | (hovered ? 2 : 0);
  // The name holds the pedal and its base colour, which already covers the empty tank, and state
  // holds pressed as 1 and hovered as 2. Anything else that comes to alter the drawing has to join
  // the key.
  p.DrawPicture({std::string(gas ? "pedal-gas-" : "pedal-brake-") + ColorKey(base), state}, {box.x - 12, box.y - 12, box.w + 24, box.h + 40},
                [=](Painter& q) {
    q.FillShadow({box.x + 6, box.y + 16, box.w - 12, box.h - 6}, radius, 30, Rgba{0x10, 0x18, 0x30, 0x50});
    q.FillRoundedRect({box.x, box.y + lip, box.w, box.h - lip}, radius, Darken(base, 0.3f));
    // Pressed is tested first, so a pedal that is both held and hovered shows the darker pressed
    // colours.
    const Rgba top = pressed ? Darken(base, 0.05f) : Lighten(base, hovered ? 0.3f : 0.2f);
    q.FillGradient(face, radius, top, pressed ? Darken(base, 0.15f) : base);
    // The pad: a rounded plate with ribs.
    const Box pad{face.x + face.w * 0.24f, face.y + face.h * 0.14f, face.w * 0.52f, face.h * 0.5f};
    q.FillRoundedRect(pad, 16, Rgba{0xFF, 0xFF, 0xFF, 0x38});
    for (int i = 0; i < 4; ++i)
      q.FillRoundedRect({pad.x + 14, pad.y + 14 + static_cast<float>(i) * (pad.h - 28) / 3.4f, pad.w - 28, 9}, 4,
                        Rgba{0xFF, 0xFF, 0xFF, 0xA0});
    // The key that works it, for players at a keyboard.
    q.FillRoundedRect(key, 9, Rgba{0x00, 0x00, 0x00, 0x30});
  });
  ArtContext inner = ctx;
  // Placed from face rather than box, so the caption moves down together with the pressed pedal.
  WidgetArt::Caption(inner, gas ? "GAS" : "BRAKE", {face.x, face.y + face.h * 0.68f, face.w, face.h * 0.24f}, 38,
                     Rgba{0xFF, 0xFF, 0xFF, 0xFF});
  WidgetArt::Caption(inner, gas ? "\u2192" : "\u2190", key, 28, Rgba{0xFF, 0xFF, 0xFF, 0xE0});
}

}  // namespace longhaul::frontend
