/*
 * Paints the scene's widgets (buttons, toggles, sliders, bars, panels, notices, icons) with the
 * window's own look. A widget's colour comes from its visual tag, its engine colours or its image,
 * its shape goes to the painter, and its words go through Label or Caption, which parse, lay out
 * and draw them run by run. ctx.surface tells the words what colour lies beneath them, so a widget
 * with a fill of its own passes Label a copy of the context with that fill set. FuelWarningBox and
 * SliderValueAt only compute geometry, and must stay in step with FuelReadout and Slider, which
 * draw it.
 */
#include "frontend/view/WidgetArt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/RawImage.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "engine/Toggle.h"
#include "engine/VisualKeys.h"
#include "frontend/view/PainterPalette.h"

namespace longhaul::frontend {

namespace {

using namespace palette;
constexpr float kPi = std::numbers::pi_v<float>;

// Tints each channel, alpha included, by its own factor, rounding to the nearest step. A factor
// above 1 saturates instead of wrapping: 200 times 1.5 is 300 and becomes 255.
Rgba Multiply(Rgba c, engine::Color k) {
  auto ch = [](std::uint8_t v, float f) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(static_cast<float>(v) * f), 0L, 255L));
  };
  return {ch(c.r, k.r), ch(c.g, k.g), ch(c.b, k.b), ch(c.a, k.a)};
}

// Exact white stands for "no colour chosen". Callers then pick a colour that reads on the surface,
// so a scene can't force white words onto a light fill this way.
bool IsDefaultWhite(engine::Color c) { return c == engine::Color{1, 1, 1, 1}; }

}  // namespace

Rgba WidgetArt::ButtonFill(const engine::GameObject& object, const engine::Button& button) {
  // A scene that coloured the button's normal state means that colour, over its image's (white
  // when it has none), as the colour block tints its graphic.
  const engine::ColorBlock defaults;
  // Only a normal colour that differs from the engine's default counts as the scene's choice. With
  // the default, the visual tag and the image decide, in the overload below.
  if (!(button.colors.normalColor == defaults.normalColor)) {
    Rgba base{255, 255, 255, 255};
    if (auto* image = object.GetComponent<engine::Image>()) base = FromEngine(image->color);
    return Multiply(base, button.colors.normalColor);
  }
  return ButtonFill(object);
}

// A disabled colour set by the scene replaces the fill outright. Otherwise the fill is mixed with
// the common disabled grey, so a trace of the button's own colour remains.
Rgba WidgetArt::DisabledFill(const engine::Button& button, Rgba fill) {
  const engine::ColorBlock defaults;
  if (!(button.colors.disabledColor == defaults.disabledColor)) return FromEngine(button.colors.disabledColor);
  return Mix(fill, kDisabled, 0.8f);
}

// The order matters: the go, stop and money tags win over the image's colour, and the image's
// colour wins over the fallback. An image on a go button therefore has no effect on its fill here.
Rgba WidgetArt::ButtonFill(const engine::GameObject& object) {
  const std::string& v = object.visual;
  if (v == visual::kButtonGo) return kGo;
  if (v == visual::kButtonStop) return kStop;
  if (v == visual::kButtonMoney) return kMoney;
  // A close button is quiet unless the scene gave it a colour of its own (an "OK" in green).
  if (auto* image = object.GetComponent<engine::Image>(); image && v == visual::kCloseButton)
    return FromEngine(image->color);
  if (v == visual::kCloseButton) return Rgba{0xEE, 0xF1, 0xF6, 0xFF};
  if (auto* image = object.GetComponent<engine::Image>()) return FromEngine(image->color);
  return kResearch;
}

namespace {

// Takes dx off both the left and the right, and dy off both the top and the bottom. A box narrower
// than twice dx would come out with a negative width, so callers keep the margins small against
// the box.
Box Inset(Box b, float dx, float dy) { return {b.x + dx, b.y + dy, b.w - 2 * dx, b.h - 2 * dy}; }

// Corners of a regular polygon with n sides, starting at the angle phase. The first point is not
// repeated at the end, so the shape relies on being closed by the fill.
std::vector<Point> Circle(Point c, float r, int n, float phase = 0) {
  std::vector<Point> out;
  for (int i = 0; i < n; ++i) {
    const float a = phase + 2 * kPi * static_cast<float>(i) / static_cast<float>(n);
    out.push_back({c.x + std::cos(a) * r, c.y + std::sin(a) * r});
  }
  return out;
}

}  // namespace

namespace {
// Declared ahead because Icon calls it and its body stands at the end, in the same unnamed
// namespace.
void IconArt(Painter& p, std::string_view key, Box box, Rgba color);
}  // namespace

// Dark ink on light surfaces and white on dark ones. A surface with alpha below 90 gets dark ink
// whatever its luminance, as its own colour hardly covers what is behind it. Slider also compares
// the result with kInk to learn whether its backdrop is light.
Rgba WidgetArt::TextOn(Rgba surface) {
  return Luminance(surface) > 0.62f || surface.a < 90 ? kInk : Rgba{0xFF, 0xFF, 0xFF, 0xFF};
}

void WidgetArt::Card(ArtContext& ctx, Box box, Rgba fill, float radius) {
  // The card and its shadow: one picture.
  ctx.painter.DrawPicture({"card-" + ColorKey(fill) + '-' + std::to_string(std::lround(radius * 8))},
                          {box.x - 16, box.y - 16, box.w + 32, box.h + 42}, [box, fill, radius](Painter& p) {
    // The shadow lies 10 lower than the card, which is why the picture's area reaches 16 beyond
    // the box at the top and sides but 26 at the bottom. A larger offset or blur needs a larger
    // area.
    p.FillShadow({box.x, box.y + 10, box.w, box.h}, radius, 28, kShadow);
    p.FillRoundedRect(box, radius, fill);
  });
}

// Reduces the object's image colour to one of two card colours, navy for a dark image and white
// for a lighter one or none. The image's exact hue is dropped.
Rgba WidgetArt::SurfaceFor(const engine::GameObject& object) {
  if (auto* image = object.GetComponent<engine::Image>())
    if (Luminance(FromEngine(image->color)) < 0.45f) return Rgba{0x1B, 0x22, 0x44, 0xF5};
  return Rgba{0xFF, 0xFF, 0xFF, 0xF5};
}

// Draws the card but leaves ctx.surface as it was. Whoever draws words on the card has to set it,
// with SurfaceFor giving the matching colour.
void WidgetArt::Surface(ArtContext& ctx, const engine::GameObject& object, Box box) {
  const Rgba fill = SurfaceFor(object);
  Card(ctx, box, fill, kPanelRadius);
  // A thin lighter rim along the top gives the card its edge against the dim behind it.
  if (Luminance(fill) < 0.5f)
    ctx.painter.FillRoundedRect({box.x + 2, box.y + 2, box.w - 4, 6}, 3, Rgba{0xFF, 0xFF, 0xFF, 0x18});
}

// Takes one of three ways: a tagged bar with a track, a small square as a light, or a plain
// rounded rectangle. The bars come first so that their track shows even at a fill of zero.
void WidgetArt::Image(ArtContext& ctx, const engine::GameObject& object, const engine::Image& image, Box box) {
  Painter& p = ctx.painter;
  Rgba color = FromEngine(image.color);
  const float fill = image.fillAmount();
  if (object.visual == visual::kBar || object.visual == visual::kLevelBar || object.visual == visual::kProgressBar) {
    const float r = box.h / 2;
    // A nearly transparent surface counts as light, the same way TextOn treats it, so the track
    // and the words around it agree.
    const bool dark = Luminance(ctx.surface) < 0.5f && ctx.surface.a > 90;
    p.FillRoundedRect(box, r, dark ? Rgba{0xFF, 0xFF, 0xFF, 0x2A} : Rgba{0x1F, 0x24, 0x30, 0x1C});
    if (fill > 0) {
      // The bar is drawn at full width and cut by the clip, so its left end keeps its round shape
      // at low values. A bar 200 wide at a fill of 0.25 shows its first 50 units.
      p.PushClip({box.x, box.y - 2, box.w * fill, box.h + 4});
      p.FillGradient(box, r, Lighten(color, 0.18f), color);
      p.FillRoundedRect({box.x + r / 2, box.y + 3, box.w - r, std::max(2.0f, box.h / 4)}, box.h / 8,
                        Rgba{0xFF, 0xFF, 0xFF, 0x40});
      p.PopClip();
    }
    return;
  }
  // Written as a negated comparison so that a fill that is not a number is skipped too, along with
  // zero and negative ones.
  if (color.a == 0 || !(fill > 0)) return;
  const float small = std::min(box.w, box.h);
  // Both tests must hold: 40 by 42 is a light, 40 by 50 is a rectangle. A light ignores a partial
  // fill. Its halo has a radius of 0.9 of the width, so one 40 wide glows to 36 from its centre,
  // well outside its box.
  if (small <= 48 && std::fabs(box.w - box.h) < 4) {
    // Small square images are indicator lights.
    p.FillEllipse({box.cx(), box.cy()}, box.w * 0.9f, box.h * 0.9f, Fade(color, 0.25f));
    p.FillEllipse({box.cx(), box.cy()}, box.w / 2, box.h / 2, color);
    return;
  }
  const float radius = std::min(14.0f, small / 2);
  // The clip is pushed and popped under the same condition; changing one test without the other
  // would leave the painter's clips unbalanced.
  if (fill < 1) p.PushClip({box.x, box.y, box.w * fill, box.h});
  p.FillRoundedRect(box, radius, color);
  if (fill < 1) p.PopClip();
}

void WidgetArt::RawImage(ArtContext& ctx, const engine::RawImage& image, Box box) {
  // A texture the window has no art for: soft diagonal stripes, scrolled as the game scrolls it.
  const ImageId stripes = ctx.images.Get(ctx.painter, "stripes", [] {
    Pixels px{64, 64, {}};
    px.rgba.resize(64 * 64);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        // The bands repeat every 32 pixels along x and y, and 64 is a multiple of that, so the
        // tile's edges meet without a seam when it repeats.
        const bool band = ((x + y) / 16) % 2 == 0;
        px.rgba[static_cast<std::size_t>(y * 64 + x)] = Pixels::Pack(band ? Rgba{255, 255, 255, 255} : Rgba{225, 225, 225, 255});
      }
    return px;
  });
  const engine::UvRect uv = image.uvRect;
  const float aspect = box.h > 0 ? box.w / box.h : 1;
  // Scaling the horizontal offset and width by the aspect keeps the stripes at the same slant in
  // any box. A box of 200 by 100 with a uv width of 1 shows two repeats across and one down.
  ctx.painter.DrawImage(stripes, box, {uv.x * aspect, uv.y, uv.width * aspect, uv.height}, FromEngine(image.color));
}

// Settles the state first (refused, loading, pressed, hovered), derives one fill from it, then
// draws either the round cross or the lipped face with words on it. The round form returns early
// and shows no caption.
void WidgetArt::Button(ArtContext& ctx, const engine::GameObject& object, const engine::Button& button,
                       const engine::Text* caption, Box box) {
  Painter& screen = ctx.painter;
  // Points into the context's caption map rather than copying, so the map must not change during
  // the call. Null means the button keeps its own words; an entry replaces them and also makes the
  // button look disabled.
  const std::string* said = nullptr;
  if (ctx.captions)
    if (auto it = ctx.captions->find(&object); it != ctx.captions->end()) said = &it->second;
  // An advert on its way is busy, not refused: the button keeps its colour and shows it working.
  const bool loading = !button.interactable && caption && !said && IsLoadingCaption(caption->text.str());
  // A placement that waits to fill again is no more pressable than a refused button, whatever
  // the game's flag says (the garage's offer button stays live in the game).
  const bool disabled = (!button.interactable && !loading) || said != nullptr;
  // A loading button does not count as disabled, so interactable is tested as well; without that
  // it would still react to the pointer.
  const bool pressed = disabled || !button.interactable ? false : ctx.input.pressed.contains(&object);
  const bool hovered = disabled || !button.interactable ? false : ctx.input.hovered == &object;
  // One state wins, in this order: disabled, loading, pressed, hovered. A button that is both held
  // and under the pointer darkens instead of lightening.
  Rgba fill = ButtonFill(object, button);
  if (disabled) fill = DisabledFill(button, fill);
  else if (loading) fill = Mix(fill, Rgba{0xFF, 0xFF, 0xFF, 0xFF}, 0.18f);
  else if (pressed) fill = Darken(fill, 0.14f);
  else if (hovered) fill = Lighten(fill, 0.1f);

  // A close button larger than 110 either way falls through to the ordinary face, where its
  // caption, such as an "OK", is drawn.
  const bool round = object.visual == visual::kCloseButton && box.w <= 110 && box.h <= 110;
  // The button in each of its states is a picture; its caption is drawn over it.
  const std::string key = "button-" + ColorKey(fill) + (round ? "-round" : "") + (pressed ? "-pressed" : "") +
                          (disabled ? "-disabled" : "");
  if (round) {
    // Hovering and loading need no tag in the key, as they change only the fill and its colour is
    // already there. Anything else that alters the drawing has to be added to the key.
    screen.DrawPicture({key}, {box.x - 4, box.y - 4, box.w + 8, box.h + 12}, [=](Painter& p) {
    const float r = std::min(box.w, box.h) / 2;
    const Point c{box.cx(), box.cy() + (pressed ? 2.0f : 0.0f)};
    p.FillEllipse({c.x, c.y + 3}, r, r, Rgba{0x10, 0x18, 0x30, 0x30});
    p.FillEllipse(c, r, r, fill);
    const Rgba ink = TextOn(fill);
    const float k = r * 0.38f, t = std::max(3.0f, r * 0.14f);
    // Two crossed bars make the cross. Each is a rectangle of half-length k and thickness t turned
    // 45 degrees, and s flips the slope. With r at 40, k is 15.2 and t is 5.6.
    for (float s : {1.0f, -1.0f}) {
      const float ca = std::cos(kPi / 4), sa = std::sin(kPi / 4) * s;
      const std::array<Point, 4> bar = {Point{c.x - ca * k - sa * t / 2, c.y - sa * k + ca * t / 2},
                                        Point{c.x + ca * k - sa * t / 2, c.y + sa * k + ca * t / 2},
                                        Point{c.x + ca * k + sa * t / 2, c.y + sa * k - ca * t / 2},
                                        Point{c.x - ca * k + sa * t / 2, c.y - sa * k - ca * t / 2}};
      p.FillPolygon(bar, ink);
    }
    });
    return;
  }

  const float radius = std::min(box.h / 2, kButtonRadius + 6);
  // The darker lip under the face is 8% of the height, at most 8. Pressing moves the face down by
  // 0.7 of it, so some lip stays visible: at a height of 60 the lip is 4.8 and the face sinks
  // 3.36.
  const float lip = std::min(8.0f, box.h * 0.08f);
  const float sink = pressed ? lip * 0.7f : 0;
  // The height leaves out the lip, so even the sunken face ends inside the box.
  Box face{box.x, box.y + sink, box.w, box.h - lip};
  screen.DrawPicture({key}, {box.x - 8, box.y - 8, box.w + 16, box.h + 20}, [=](Painter& p) {
    if (!disabled) p.FillShadow({box.x + 4, box.y + 8, box.w - 8, box.h - 4}, radius, 14, Rgba{0x10, 0x18, 0x30, 0x30});
    p.FillRoundedRect({box.x, box.y + lip, box.w, box.h - lip}, radius, Darken(fill, 0.22f));
    p.FillGradient(face, radius, Lighten(fill, 0.12f), fill);
  });
  // The spinner and dots move with ctx.time, so they are drawn outside the keyed picture, which
  // holds only the still face.
  if (loading) return LoadingCaption(ctx, *caption, face, fill);
  if (caption && (!caption->text.empty() || said)) {
    const Rgba ink = TextOn(fill);
    // Words are judged against the button's fill, not the panel around it. The change stays in
    // this copy, so widgets drawn later still see the panel's surface.
    ArtContext inner = ctx;
    inner.surface = fill;
    Box textBox = Inset(face, std::min(18.0f, face.w * 0.08f), 2);
    engine::Text copy;
    copy.text = said ? *said : caption->text.str();
    copy.fontSize = caption->fontSize;
    copy.alignment = caption->alignment;
    copy.color = IsDefaultWhite(caption->color) ? engine::Color{ink.r / 255.0f, ink.g / 255.0f, ink.b / 255.0f, 1}
                                                : caption->color;
    Label(inner, copy, textBox, true);
  }
}

// Matches only at the very start and only in capitals: "LOADING..." counts, "Loading" and "NOW
// LOADING" do not. The text is reduced to plain form first, so markup in front does not hide the
// word.
bool WidgetArt::IsLoadingCaption(std::string_view text) {
  const std::string plain = PlainText(text);
  return plain.rfind("LOADING", 0) == 0;
}

// Draws a spinner, the fixed word and three dots as one centred group. Only the size and colour
// are taken from the caption; whatever else it says is not shown.
void WidgetArt::LoadingCaption(ArtContext& ctx, const engine::Text& caption, Box face, Rgba fill) {
  Painter& p = ctx.painter;
  const Rgba ink = IsDefaultWhite(caption.color) ? TextOn(fill) : FromEngine(caption.color);
  const std::string word = "LOADING";
  float size = std::min(caption.fontSize > 0 ? static_cast<float>(caption.fontSize) : 40.0f, face.h * 0.5f);
  // Everything scales with the type: the word, the spinner, the gaps and the dots (two and a half ems).
  auto widthAt = [&](float s) { return p.TextWidth(word, TextStyle{s, ink, true}) + s * 2.5f; };
  // Leaves 28 free on each side. The group's width grows in proportion to the type, so one scaling
  // is enough: 400 wide at size 40 with room for 300 gives size 30. A face too narrow to leave any
  // room keeps its size, which avoids a negative one.
  if (const float room = face.w - 56; widthAt(size) > room && room > 0) size *= room / widthAt(size);
  // These parts add up to the two and a half ems in widthAt: the spinner takes 1, the gap 0.3, and
  // the dots with their spacing 12 dot radii, or 1.2. Change one and the sum there must follow, or
  // the group sits off centre.
  const float r = size * 0.5f, dot = size * 0.1f, gap = size * 0.3f;
  const float textWidth = p.TextWidth(word, TextStyle{size, ink, true});
  const float total = widthAt(size);
  const float x0 = face.cx() - total / 2, cy = face.cy();
  const float t = static_cast<float>(ctx.time);
  // A ring of dots whose bright head goes round once a second.
  const Point c{x0 + r, cy};
  constexpr int kSpokes = 8;
  // Moves one spoke every eighth of a second: at 1.3 seconds the floor is 10, so spoke 2 leads.
  const int head = static_cast<int>(std::floor(t * kSpokes)) % kSpokes;
  for (int i = 0; i < kSpokes; ++i) {
    const float a = 2 * kPi * static_cast<float>(i) / kSpokes - kPi / 2;
    // Counts how many steps ago the head passed this spoke; adding kSpokes keeps the remainder
    // from going negative. The head is fully opaque and the spoke seven steps behind is at about
    // 0.26.
    const int behind = (head - i + kSpokes) % kSpokes;
    const float alpha = 1.0f - static_cast<float>(behind) / kSpokes * 0.85f;
    p.FillEllipse({c.x + std::cos(a) * r * 0.78f, c.y + std::sin(a) * r * 0.78f}, r * 0.2f, r * 0.2f, Fade(ink, alpha));
  }
  const float textX = x0 + 2 * r + gap;
  // The extra 4 units are slack, so that rounding in the layout does not break the word onto
  // another line.
  Caption(ctx, word, {textX, face.y, textWidth + 4, face.h}, size, ink, true, TextAlign::Left);
  // Three dots after the word light up one after another.
  const float baseline = cy + size * 0.3f;
  for (int i = 0; i < 3; ++i) {
    // Each dot runs a cycle of two thirds of a second, a fifth of a cycle after the one before.
    // Adding 10 keeps the value positive near time zero, since fmod keeps the sign: the third dot
    // starts at -0.4 + 10, a phase of 0.6.
    const float phase = std::fmod(t * 1.5f - static_cast<float>(i) * 0.2f + 10, 1.0f);
    // A dot rises and falls during the first 40% of its cycle and rests for the remainder. The
    // same value drives its height and its opacity.
    const float lift = phase < 0.4f ? std::sin(phase / 0.4f * kPi) : 0;
    const Point at{textX + textWidth + dot * 2 + dot + static_cast<float>(i) * dot * 4, baseline - dot - lift * size * 0.18f};
    p.FillEllipse(at, dot, dot, Fade(ink, 0.45f + 0.55f * lift));
  }
}

namespace {

// Shared by the measuring in FuelWarningBox and the drawing in FuelReadout, so the pill is sized
// for the very words it will hold.
const char* FuelHint(bool road, FuelLevel level) {
  return !road ? "Tank empty: the fuel converter\nturns source into fuel"
         : level == FuelLevel::Empty ? "Tank empty: fill up at the garage's gas pump"
                                     : "Fuel low: the garage's gas pump fills the tank";
}

}  // namespace

// Gives the place of the warning without drawing it. There is none when the fuel is fine, when the
// readout has no parent, or when neither the parent nor a child of it named "Card" has a box on
// the canvas.
std::optional<Box> WidgetArt::FuelWarningBox(const ArtContext& ctx, const engine::GameObject& object) {
  const bool road = object.visual == visual::kFuelRoad;
  const FuelLevel level = road ? ctx.roadFuel : ctx.shipFuel;
  if (level == FuelLevel::Ok) return std::nullopt;
  // Under the card the readout sits on: its own parent, or the card beside it.
  const engine::GameObject* parent = object.parent();
  if (!parent) return std::nullopt;
  std::optional<Box> card = CanvasBox(*parent);
  // The sibling is only a fallback: a parent with a box of its own wins even when a "Card" stands
  // beside the readout.
  if (const engine::GameObject* sibling = parent->FindChild("Card"); !card && sibling) card = CanvasBox(*sibling);
  if (!card) return std::nullopt;
  // As wide as the card and 14 below it. The ship's hint holds a line break, hence its taller
  // minimum.
  Box pill{card->x, card->bottom() + 14, card->w, road ? 52.0f : 88.0f};
  // Words raised to the screen's readable size may take another line: the pill grows down to
  // hold them rather than let them run over its edge.
  const TextLayout needs = LayoutRichText(ctx.painter, ParseRichText(FuelHint(road, level), 30),
                                          {pill.x + 16, 0, pill.w - 32, 10000}, TextAlign::Center, kStop, true);
  // Measured in the width left by margins of 16 and with practically unlimited height. The 12
  // covers the 4 of padding that FuelReadout puts above and below, with a little to spare.
  pill.h = std::max(pill.h, needs.height + 12);
  return pill;
}

// The readout turns red and bold at any level but Ok, even if no place is found for the pill below
// it.
void WidgetArt::FuelReadout(ArtContext& ctx, const engine::GameObject& object, const engine::Text& text, Box box) {
  const bool road = object.visual == visual::kFuelRoad;
  const FuelLevel level = road ? ctx.roadFuel : ctx.shipFuel;
  if (level == FuelLevel::Ok) return Label(ctx, text, box);
  // The scene's text is const, so the red goes onto a copy that carries over its words, size and
  // alignment.
  engine::Text warned;
  warned.text = text.text;
  warned.fontSize = text.fontSize;
  warned.alignment = text.alignment;
  warned.color = engine::palette::kStop.color();
  Label(ctx, warned, box, true);

  const std::optional<Box> at = FuelWarningBox(ctx, object);
  if (!at) return;
  const char* hint = FuelHint(road, level);
  const Box pill = *at;
  ctx.painter.FillRoundedRect(pill, 18, kStop);
  // The size of 30 and the side margin of 16 repeat those used for measuring in FuelWarningBox.
  // Change them in both places, or the words may outgrow the pill.
  Caption(ctx, hint, Inset(pill, 16, 4), 30, Rgba{0xFF, 0xFF, 0xFF, 0xFF});
}

// A lipped face like a button's, with a switch at its left; the whole face turns green when on,
// not just the switch.
void WidgetArt::Toggle(ArtContext& ctx, const engine::GameObject& object, const engine::Toggle& toggle,
                       const engine::Text* caption, Box box) {
  Painter& p = ctx.painter;
  const bool on = toggle.isOn();
  const bool disabled = !toggle.interactable;
  const bool pressed = !disabled && ctx.input.pressed.contains(&object);
  const bool hovered = !disabled && ctx.input.hovered == &object;
  Rgba fill = on ? kGo : Rgba{0xFF, 0xFF, 0xFF, 0xF5};
  if (disabled) fill = Mix(fill, kDisabled, 0.7f);
  // The off state gets a fixed tint because its face is already white and lightening it would not
  // show.
  if (hovered) fill = on ? Lighten(fill, 0.08f) : Rgba{0xF3, 0xF6, 0xFA, 0xFF};
  const float radius = std::min(box.h / 2, kButtonRadius + 6);
  const float lip = std::min(8.0f, box.h * 0.08f);
  const float sink = pressed ? lip * 0.7f : 0;
  p.FillShadow({box.x + 4, box.y + 8, box.w - 8, box.h - 4}, radius, 14, Rgba{0x10, 0x18, 0x30, 0x30});
  p.FillRoundedRect({box.x, box.y + lip, box.w, box.h - lip}, radius, on ? Darken(fill, 0.22f) : Rgba{0xC9, 0xD0, 0xDA, 0xFF});
  const Box face{box.x, box.y + sink, box.w, box.h - lip};
  p.FillRoundedRect(face, radius, fill);
  // The switch at the left: its knob sits right when on.
  const float th = std::min(face.h * 0.5f, 34.0f), tw = th * 1.8f;
  const Box track{face.x + std::min(22.0f, face.h * 0.35f), face.cy() - th / 2, tw, th};
  p.FillRoundedRect(track, th / 2, on ? Darken(fill, 0.2f) : Rgba{0xD5, 0xDB, 0xE3, 0xFF});
  // The knob is 3 smaller than the track's half-height, and its centre stays that half-height from
  // the track's end, leaving an even rim. With th at 34 the knob's radius is 14 and it travels
  // 27.2 between off and on.
  const float kr = th / 2 - 3;
  const float kx = on ? track.right() - th / 2 : track.x + th / 2;
  p.FillEllipse({kx, track.cy() + 1.5f}, kr, kr, Rgba{0x10, 0x18, 0x30, 0x30});
  p.FillEllipse({kx, track.cy()}, kr, kr, Rgba{0xFF, 0xFF, 0xFF, 0xFF});
  if (caption && !caption->text.empty()) {
    ArtContext inner = ctx;
    inner.surface = fill;
    const Rgba ink = TextOn(fill);
    engine::Text copy;
    copy.text = caption->text;
    copy.fontSize = caption->fontSize;
    copy.color = IsDefaultWhite(caption->color) ? engine::Color{ink.r / 255.0f, ink.g / 255.0f, ink.b / 255.0f, 1}
                                                : caption->color;
    // The words get what the switch leaves: they start 12 after the track and stop 14 short of the
    // face's right edge.
    const float left = track.right() + 12;
    Label(inner, copy, {left, face.y, face.right() - left - 14, face.h}, true);
  }
}

// The bare form of a toggle: a square and its words, centred together in the box, with no face
// behind them. The ink therefore comes from ctx.surface.
void WidgetArt::Checkbox(ArtContext& ctx, const engine::GameObject& object, const engine::Toggle& toggle,
                         const engine::Text* caption, Box box) {
  Painter& p = ctx.painter;
  const bool on = toggle.isOn();
  const bool hovered = toggle.interactable && ctx.input.hovered == &object;
  const float size = std::min(box.h * 0.8f, 40.0f);
  const float textSize = caption && caption->fontSize > 0 ? std::min(static_cast<float>(caption->fontSize), 34.0f) : 32;
  const std::string text = caption ? PlainText(caption->text) : std::string();
  const TextStyle style{textSize, {}, false};
  // Capped so that square, gap and words never exceed the box. This width also centres the group:
  // a square of 40 with words 120 wide makes 176, so it starts 88 left of the centre.
  const float textWidth = std::min(p.TextWidth(text, style), box.w - size - 16);
  const float x = box.cx() - (size + 16 + textWidth) / 2;
  const Box square{x, box.cy() - size / 2, size, size};
  // Reaches 10 beyond the group on both sides: 10 before the square, then the square, the gap of
  // 16, the words and 10 more.
  if (hovered) p.FillRoundedRect({square.x - 10, box.y, size + 26 + textWidth + 10, box.h}, box.h / 2, Fade(kResearch, 0.12f));
  const Rgba ink = TextOn(ctx.surface);
  if (on) {
    p.FillRoundedRect(square, 9, kResearch);
    // The tick: a short stroke down and a long one up.
    const Point a{square.x + size * 0.24f, square.y + size * 0.52f}, b{square.x + size * 0.43f, square.y + size * 0.7f},
        c{square.x + size * 0.78f, square.y + size * 0.3f};
    const float t = size * 0.07f;
    // The six corners go along the lower edge of the stroke from a over b to c, and back along the
    // upper edge. Their order matters, as it forms the outline.
    p.FillPolygon(std::array<Point, 6>{Point{a.x - t, a.y + t}, Point{b.x, b.y + 2 * t}, Point{c.x + t, c.y + t},
                                       Point{c.x - t, c.y - t}, Point{b.x, b.y - 1.5f * t}, Point{a.x + t, a.y - t}},
                  Rgba{0xFF, 0xFF, 0xFF, 0xFF});
  } else {
    // The outline is a faded square with a white one 3 smaller on each side laid over it, so the
    // white must come second.
    p.FillRoundedRect(square, 9, Fade(ink, 0.45f));
    p.FillRoundedRect({square.x + 3, square.y + 3, size - 6, size - 6}, 7, Rgba{0xFF, 0xFF, 0xFF, 0xFF});
  }
  if (!text.empty())
    Caption(ctx, text, {square.right() + 16, box.y, textWidth + 4, box.h}, textSize, Fade(ink, toggle.interactable ? 1 : 0.5f),
            false, TextAlign::Left);
}

// The inverse of where Slider puts the knob, so a pointer on the knob's centre gives back the
// current value. In a box 460 wide and 80 high the knob's centre runs from 30 to 430; x at 130
// units from the left is a quarter of the way, or 25 on a range of 0 to 100. Positions past either
// end clamp, and a box too narrow for any travel gives the minimum.
float WidgetArt::SliderValueAt(const engine::Slider& slider, Box box, float x) {
  const float knob = std::min(box.h * 0.5f, 30.0f);
  const float from = box.x + knob, to = box.right() - knob;
  const float t = to > from ? std::clamp((x - from) / (to - from), 0.0f, 1.0f) : 0;
  return slider.minValue() + (slider.maxValue() - slider.minValue()) * t;
}

void WidgetArt::Slider(ArtContext& ctx, const engine::GameObject& object, const engine::Slider& slider, Box box) {
  Painter& p = ctx.painter;
  Rgba accent = kResearch;
  if (auto* image = object.GetComponent<engine::Image>()) accent = FromEngine(image->color);
  if (!slider.interactable) accent = kDisabled;
  const float range = slider.maxValue() - slider.minValue();
  // A range of zero or less puts the knob at the left end and avoids a division by zero.
  const float t = range > 0 ? std::clamp((slider.value() - slider.minValue()) / range, 0.0f, 1.0f) : 0;
  const float knob = std::min(box.h * 0.5f, 30.0f);
  const float th = std::max(8.0f, std::min(box.h * 0.28f, 20.0f));
  // Shortened by the knob's radius at both ends, so the knob stays inside the box at the extremes.
  // SliderValueAt uses the same inset; the two must change together.
  const Box track{box.x + knob, box.cy() - th / 2, box.w - 2 * knob, th};
  // The empty part shows on dark backdrops too (the thrust over the stars).
  const Rgba empty = TextOn(ctx.surface) == kInk ? Rgba{0x1F, 0x24, 0x30, 0x26} : Rgba{0xFF, 0xFF, 0xFF, 0x40};
  p.FillRoundedRect(track, th / 2, empty);
  // Never narrower than it is high, so its rounded ends keep their shape when the value is near
  // the minimum.
  p.FillRoundedRect({track.x, track.y, std::max(th, track.w * t), th}, th / 2, accent);
  const Point c{track.x + track.w * t, box.cy()};
  const bool held = ctx.input.pressed.contains(&object);
  const float r = knob * (held ? 1.08f : 1.0f);
  p.FillEllipse({c.x, c.y + 4}, r, r, Rgba{0x10, 0x18, 0x30, 0x38});
  p.FillEllipse(c, r, r, Rgba{0xFF, 0xFF, 0xFF, 0xFF});
  p.StrokeArc(c, r - 4, 5, 0, 2 * kPi, accent);
}

// Draws engine text with its markup. Text left at the default white takes its colour from
// ctx.surface, so that must describe what is really beneath; sizes of zero or less become 40, and
// type of 52 and up is bold even when not asked for.
void WidgetArt::Label(ArtContext& ctx, const engine::Text& text, Box box, bool bold) {
  if (text.text.empty()) return;
  const float size = text.fontSize > 0 ? static_cast<float>(text.fontSize) : 40;
  const Rgba color = IsDefaultWhite(text.color) ? TextOn(ctx.surface) : FromEngine(text.color);
  TextAlign align = TextAlign::Center;
  if (text.alignment == engine::TextAlignment::Left) align = TextAlign::Left;
  if (text.alignment == engine::TextAlignment::Right) align = TextAlign::Right;
  const std::vector<RichLine> lines = ParseRichText(text.text, size);
  const TextLayout layout = LayoutRichText(ctx.painter, lines, box, align, color, bold || size >= 52);
  for (const PlacedRun& run : layout.runs) ctx.painter.DrawText(run.baseline, run.text, run.style);
}

// A dark pill sized to its words and centred on the box; a null or empty text draws nothing.
void WidgetArt::Notice(ArtContext& ctx, const engine::Text* text, Box box) {
  if (!text || text->text.empty()) return;
  Painter& p = ctx.painter;
  const float size = static_cast<float>(std::max(20, text->fontSize));
  const TextStyle style{size, {}, true};
  // Allows 48 on each side of the words, while the inset of 40 below leaves them 8 to spare. The
  // pill may be up to 200 wider than its box, but no more.
  const float w = std::min(box.w + 200, ctx.painter.TextWidth(PlainText(text->text), style) + 96);
  const Box pill{box.cx() - w / 2, box.cy() - size * 0.9f, w, size * 1.8f};
  p.FillShadow({pill.x, pill.y + 6, pill.w, pill.h}, pill.h / 2, 20, Rgba{0, 0, 0, 0x40});
  p.FillRoundedRect(pill, pill.h / 2, Rgba{0x1F, 0x24, 0x30, 0xE6});
  ArtContext inner = ctx;
  // Given as opaque though the pill is slightly see-through. Text in the default white is thus
  // judged against the dark pill and stays white.
  inner.surface = Rgba{0x1F, 0x24, 0x30, 0xFF};
  engine::Text copy;
  copy.text = text->text;
  copy.fontSize = text->fontSize;
  copy.color = IsDefaultWhite(text->color) ? engine::Color{1, 1, 1, 1} : text->color;
  Label(inner, copy, Inset(pill, 40, 0), true);
}

// Unlike Label, takes the colour and weight as given: white stays white on any surface, and large
// type is not made bold by itself.
void WidgetArt::Caption(ArtContext& ctx, std::string_view text, Box box, float size, Rgba color, bool bold,
                        TextAlign align) {
  const std::vector<RichLine> lines = ParseRichText(text, size);
  const TextLayout layout = LayoutRichText(ctx.painter, lines, box, align, color, bold);
  for (const PlacedRun& run : layout.runs) ctx.painter.DrawText(run.baseline, run.text, run.style);
}

// The key names the icon and its colour, so each colour is a picture of its own. The drawing
// function holds the icon's name as a view, so it must not outlive the caller's string.
void WidgetArt::Icon(ArtContext& ctx, std::string_view key, Box box, Rgba color) {
  ctx.painter.DrawPicture({"icon-" + std::string(key) + '-' + ColorKey(color)}, {box.x - 2, box.y - 2, box.w + 4, box.h + 4},
                          [key, box, color](Painter& p) { IconArt(p, key, box, color); });
}

namespace {

// Sizes are fractions of the box's shorter side, so icons keep their proportions in an oblong box.
// The coin ignores the colour passed in, and an unknown key gives a plain dot.
void IconArt(Painter& p, std::string_view key, Box box, Rgba color) {
  const float s = std::min(box.w, box.h);
  const Point c{box.cx(), box.cy()};
  if (key == visual::kIconFuel) {
    // A fuel pump: body, window, hose.
    const Box body{c.x - s * 0.34f, c.y - s * 0.42f, s * 0.5f, s * 0.84f};
    p.FillRoundedRect(body, s * 0.08f, color);
    p.FillRoundedRect({body.x + s * 0.08f, body.y + s * 0.1f, body.w - s * 0.16f, s * 0.22f}, s * 0.04f,
                      Rgba{0xFF, 0xFF, 0xFF, 0xD0});
    p.StrokeArc({body.right() + s * 0.06f, c.y - s * 0.05f}, s * 0.14f, s * 0.08f, -kPi / 2, kPi / 2, color);
    p.FillRoundedRect({body.right() + s * 0.14f, c.y - s * 0.1f, s * 0.08f, s * 0.42f}, s * 0.04f, color);
  } else if (key == visual::kIconFlag) {
    p.FillRoundedRect({c.x - s * 0.3f, c.y - s * 0.45f, s * 0.08f, s * 0.9f}, s * 0.04f, color);
    // The pennant's straight edge is at -0.22, exactly where the pole ends: it starts at -0.3 and
    // is 0.08 wide.
    const std::array<Point, 3> flag = {Point{c.x - s * 0.22f, c.y - s * 0.45f}, Point{c.x + s * 0.38f, c.y - s * 0.25f},
                                       Point{c.x - s * 0.22f, c.y - s * 0.02f}};
    p.FillPolygon(flag, color);
  } else if (key == visual::kIconClock) {
    p.StrokeArc(c, s * 0.38f, s * 0.1f, 0, 2 * kPi, color);
    p.FillRoundedRect({c.x - s * 0.04f, c.y - s * 0.26f, s * 0.08f, s * 0.3f}, s * 0.04f, color);
    p.FillRoundedRect({c.x - s * 0.04f, c.y - s * 0.04f, s * 0.24f, s * 0.08f}, s * 0.04f, color);
  } else if (key == visual::kIconCoin) {
    p.FillEllipse(c, s * 0.44f, s * 0.44f, Darken(kMoney, 0.15f));
    // Set slightly higher than the darker disc beneath, which stays visible below as the coin's
    // edge.
    p.FillEllipse({c.x, c.y - s * 0.03f}, s * 0.4f, s * 0.4f, kMoney);
    p.StrokeArc({c.x, c.y - s * 0.03f}, s * 0.28f, s * 0.05f, 0, 2 * kPi, Lighten(kMoney, 0.4f));
  } else if (key == visual::kIconSpeed) {
    p.StrokeArc({c.x, c.y + s * 0.12f}, s * 0.38f, s * 0.1f, -kPi * 0.1f, kPi * 1.1f, color);
    const float a = kPi * 0.3f;
    // The base straddles the hub, 0.12 below the centre, and the tip lies 0.34 from it at 54
    // degrees. The disc drawn last covers the base.
    const std::array<Point, 3> needle = {Point{c.x - s * 0.05f, c.y + s * 0.16f}, Point{c.x + s * 0.05f, c.y + s * 0.08f},
                                         Point{c.x + std::cos(a) * s * 0.34f, c.y + s * 0.12f - std::sin(a) * s * 0.34f}};
    p.FillPolygon(needle, color);
    p.FillEllipse({c.x, c.y + s * 0.12f}, s * 0.07f, s * 0.07f, color);
  } else if (key == visual::kSettingsButton) {
    // A gear: teeth around a ring.
    std::vector<Point> gear;
    const int teeth = 8;
    for (int i = 0; i < teeth * 4; ++i) {
      const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(teeth * 4);
      // Four points make one tooth, two on the outer radius and two on the inner, giving 32 for
      // the eight teeth. The angle is shifted by half a step, so the first tooth's top runs from
      // about 5.6 to 16.9 degrees.
      const float r = (i % 4 < 2) ? s * 0.46f : s * 0.34f;
      gear.push_back({c.x + std::cos(a + kPi / (teeth * 4)) * r, c.y + std::sin(a + kPi / (teeth * 4)) * r});
    }
    p.FillPolygon(gear, color);
    // The hub is painted in a fixed dark colour, not cut out, so it does not take on the
    // background's.
    p.FillEllipse(c, s * 0.15f, s * 0.15f, Rgba{0x2A, 0x31, 0x45, 0xFF});
  } else {
    const auto dot = Circle(c, s * 0.3f, 24);
    p.FillPolygon(dot, color);
  }
}

}  // namespace

}  // namespace longhaul::frontend
