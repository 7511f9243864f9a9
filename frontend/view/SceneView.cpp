#include "frontend/view/SceneView.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/ParticleSystem.h"
#include "engine/RawImage.h"
#include "engine/Scene.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "engine/Toggle.h"
#include "engine/VisualKeys.h"
#include "frontend/view/Chrome.h"
#include "frontend/view/PainterPalette.h"
#include "frontend/view/RoadArt.h"
#include "frontend/view/ClickerArt.h"
#include "frontend/view/SpaceArt.h"
#include "frontend/view/WidgetArt.h"

namespace longhaul::frontend {

namespace {

using namespace palette;

bool IsSurface(const std::string& v) {
  return v == visual::kPanel || v == visual::kDialog || v == visual::kSettingsPanel || v == visual::kDebugPanel;
}

// The debug panel is left out: it is a surface, but it neither dims the canvas nor blocks what
// lies beside it.
bool IsModal(const std::string& v) { return v == visual::kDialog || v == visual::kSettingsPanel; }

// An object that dims what is behind it: it takes the pointers, as a modal's dim does.
bool IsDimmer(const std::string& v) { return v == visual::kDimmer; }

// What opens over the scene: drawn above everything else of its canvas while open.
bool IsLayer(const std::string& v) { return IsSurface(v) || IsDimmer(v); }

const Box kWholeCanvas{0, 0, kCanvasWidth, kCanvasHeight};
// How far above a panel's bottom edge its foot begins (the row of its buttons).
constexpr float kSheetFoot = 160;
// The strip behind a sheet's foot starts this far above its controls.
constexpr float kFootMargin = 14;

// The whole screen where the frame has one, else the canvas.
Box Whole(const ArtContext& ctx) { return ctx.screen ? ctx.screen->visible() : kWholeCanvas; }

// The world the game plays in, as opposed to the interface over it: it fills the screen as the
// canvas draws it, and no group of the interface moves it.
bool IsScenery(std::string_view v) {
  for (std::string_view key : {visual::kSky, visual::kMountains, visual::kHillsFar, visual::kTown, visual::kTrees,
                               visual::kVerge, visual::kRoad, visual::kLaneMarks, visual::kCar, visual::kWheel,
                               visual::kBrakeLight, visual::kCloud, visual::kVan, visual::kSedan, visual::kUfo,
                               visual::kSpaceBackdrop, visual::kShip, visual::kThruster, visual::kTrail,
                               visual::kClickerBackground})
    if (v == key) return true;
  return false;
}

// Scenery that spans the canvas grows to span the screen: across always, up and down where it
// covers the canvas's height too (a backdrop, the sky).
Box Extended(const ArtContext& ctx, Box b) {
  const Box v = ctx.screen->visible();
  if (b.x <= 0 && b.right() >= kCanvasWidth) {
    const float right = std::max(b.right(), v.right());
    b.x = std::min(b.x, v.x);
    b.w = right - b.x;
  }
  if (b.y <= 0 && b.bottom() >= kCanvasHeight) {
    const float bottom = std::max(b.bottom(), v.bottom());
    b.y = std::min(b.y, v.y);
    b.h = bottom - b.y;
  }
  return b;
}

// What a finger presses: a button, toggle or slider, or a pedal.
bool IsTappable(const engine::GameObject& o) {
  return o.GetComponent<engine::Button>() || o.GetComponent<engine::Toggle>() || o.GetComponent<engine::Slider>() ||
         o.visual == visual::kGasPedal || o.visual == visual::kBrakePedal;
}

// The card a control lies on, if any.
const engine::GameObject* CardOf(const engine::GameObject& control) {
  for (const engine::GameObject* o = control.parent(); o; o = o->parent())
    if (o->visual == visual::kCard) return o;
  return nullptr;
}

// How a control drawn in canvas box `b` at `px` CSS px a unit shows on a phone: grown about its
// centre to a finger's size (a slider only in height). On a card it grows no wider than the
// card holds with a finger's gap to its edges, and takes the rest of a finger's height as a
// taller face: `uniform` is the scale its caption grows by. Nullopt when it needs no growth.
std::optional<Box> GrownControl(const engine::GameObject& control, Box b, float px, float* uniform = nullptr) {
  const float side = std::min(b.w, b.h) * px;
  if (!(side > 0) || side >= ScreenLayout::kMinTouch) return std::nullopt;
  const float grow = ScreenLayout::kMinTouch / side;
  float g = control.GetComponent<engine::Slider>() ? 1 : grow;
  if (const engine::GameObject* card = CardOf(control); card && g > 1) {
    if (const std::optional<Box> c = CanvasBox(*card)) {
      const float margin = ScreenLayout::kMinGap / px;
      const float room = 2 * std::min(b.cx() - c->x, c->right() - b.cx()) - 2 * margin;
      if (b.w * g > room) g = std::max(1.0f, room / b.w);
    }
  }
  if (uniform) *uniform = g;
  const float w = b.w * g, h = b.h * grow;
  return Box{b.cx() - w / 2, b.cy() - h / 2, w, h};
}

// Widens `extent` to take in each control below an object as it shows on a phone, grown to a
// finger's size with a finger's gap around it, at `px` CSS px a unit.
void GrownExtent(const engine::GameObject& object, float px, Box& extent) {
  if (!object.activeSelf()) return;
  if (const std::optional<Box> b = CanvasBox(object); b && IsTappable(object)) {
    if (const std::optional<Box> grown = GrownControl(object, *b, px)) {
      const float m = ScreenLayout::kMinGap / px;
      const Box g{grown->x - m, grown->y - m, grown->w + 2 * m, grown->h + 2 * m};
      const float x0 = std::min(extent.x, g.x), y0 = std::min(extent.y, g.y);
      extent = {x0, y0, std::max(extent.right(), g.right()) - x0, std::max(extent.bottom(), g.bottom()) - y0};
    }
  }
  for (const auto& child : object.children()) GrownExtent(*child, px, extent);
}

// The room a text keeps from a control it is not the caption of, in CSS px.
constexpr float kTextGap = 5;

// The rows of a card on a phone, drawn at `px` CSS px a unit, spread apart where a control grown
// to a finger's height would come nearer than kTextGap to what lies above or below it: each of
// the card's objects and how far it moves down (canvas units), and the card's whole growth.
struct CardSpread {
  std::vector<std::pair<const engine::GameObject*, float>> moves;
  float total = 0;
};
CardSpread SpreadCard(const engine::GameObject& card, float px) {
  CardSpread out;
  if (!(px > 0)) return out;
  struct Row {
    const engine::GameObject* object;
    Box raw, shown;
    bool grown;
    float shift = 0;
  };
  std::vector<Row> rows;
  for (const auto& child : card.children()) {
    if (!child->activeSelf()) continue;
    const std::optional<Box> b = CanvasBox(*child);
    if (!b) continue;
    const std::optional<Box> grown = IsTappable(*child) ? GrownControl(*child, *b, px) : std::nullopt;
    rows.push_back({child.get(), *b, grown.value_or(*b), grown.has_value()});
  }
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.shown.y < b.shown.y; });
  const float gap = kTextGap / px;
  float running = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    Row& r = rows[i];
    r.shift = running;
    for (std::size_t j = 0; j < i; ++j) {
      const Row& above = rows[j];
      const bool across = r.shown.x < above.shown.right() && above.shown.x < r.shown.right();
      // Only one above the other: a caption and its value side by side are one row.
      const bool below = above.raw.bottom() <= r.raw.y + 1;
      if (!across || !below || !(r.grown || above.grown)) continue;
      r.shift = std::max(r.shift, above.shown.bottom() + above.shift + gap - r.shown.y);
    }
    running = r.shift;
  }
  // What lies above the first grown control takes what it can of the push up into the card's
  // top margin, so the card grows down no more than it must.
  float up = 0;
  if (const std::optional<Box> c = CanvasBox(card); c && !rows.empty()) {
    std::size_t first = 0;
    while (first < rows.size() && !rows[first].grown) ++first;
    if (first > 0 && first < rows.size())
      up = std::clamp(std::min(rows[first].shift, rows.front().shown.y - (c->y + ScreenLayout::kMinGap / px)), 0.0f,
                      rows[first].shift);
  }
  for (const Row& r : rows)
    if (r.shift - up != 0) out.moves.emplace_back(r.object, r.shift - up);
  out.total = std::max(0.0f, running - up);
  return out;
}

// A card on a phone, taller where it must be to hold the controls on it as they grow to a
// finger's size (drawn at `px` CSS px a unit), with a finger's gap around each.
Box HoldingGrown(const engine::GameObject& card, Box box, float px) {
  if (!(px > 0)) return box;
  const float margin = ScreenLayout::kMinGap / px;
  const std::function<void(const engine::GameObject&)> visit = [&](const engine::GameObject& o) {
    for (const auto& child : o.children()) {
      if (!child->activeSelf()) continue;
      if (const std::optional<Box> b = CanvasBox(*child); b && IsTappable(*child)) {
        if (const std::optional<Box> grown = GrownControl(*child, *b, px)) {
          const Box g{grown->x - margin, grown->y - margin, grown->w + 2 * margin, grown->h + 2 * margin};
          const float x0 = std::min(box.x, g.x), y0 = std::min(box.y, g.y);
          box = {x0, y0, std::max(box.right(), g.right()) - x0, std::max(box.bottom(), g.bottom()) - y0};
        }
      }
      visit(*child);
    }
  };
  visit(card);
  return box;
}

// Slides what is placed at `at` (its canvas box `box`) sideways, or else down, until it keeps
// `gap` from each of `others`, inside `room`; a few steps at most, so it settles every frame.
Placement ClearOf(Placement at, Box box, const std::vector<Box>& others, Box room, float gap) {
  for (int pass = 0; pass < 6; ++pass) {
    const Box b = at.Apply(box);
    const Box* hit = nullptr;
    for (const Box& o : others)
      if (b.x < o.right() + gap && o.x < b.right() + gap && b.y < o.bottom() + gap && o.y < b.bottom() + gap) {
        hit = &o;
        break;
      }
    if (!hit) break;
    const float left = hit->x - gap - b.right(), right = hit->right() + gap - b.x;
    const bool leftFits = b.x + left >= room.x, rightFits = b.right() + right <= room.right();
    if (leftFits && (!rightFits || -left <= right)) at.dx += left;
    else if (rightFits) at.dx += right;
    else at.dy += hit->bottom() + gap - b.y;
  }
  return at;
}

// The short side of the smallest control and the smallest font below an object, for how far
// its group must grow on a small screen; 0 where there is none.
void Smallest(const engine::GameObject& object, float& control, float& text) {
  if (!object.activeSelf()) return;
  if (const std::optional<Box> b = CanvasBox(object);
      b && (object.GetComponent<engine::Button>() || object.GetComponent<engine::Toggle>() ||
            object.GetComponent<engine::Slider>())) {
    const float side = std::min(b->w, b->h);
    if (control == 0 || side < control) control = side;
  }
  if (const auto* t = object.GetComponent<engine::Text>(); t && t->fontSize > 0 && !t->text.empty()) {
    const float size = static_cast<float>(t->fontSize);
    if (text == 0 || size < text) text = size;
  }
  for (const auto& child : object.children()) Smallest(*child, control, text);
}

// The controls' boxes in a window, to tell rows stacked one above another from a single row.
void ControlBoxes(const engine::GameObject& object, std::vector<Box>& boxes) {
  if (!object.activeSelf()) return;
  if (const std::optional<Box> b = CanvasBox(object);
      b && (object.GetComponent<engine::Button>() || object.GetComponent<engine::Toggle>() ||
            object.GetComponent<engine::Slider>()))
    boxes.push_back(*b);
  for (const auto& child : object.children()) ControlBoxes(*child, boxes);
}

// Whether two of a window's controls stand one above the other: only then does a finger's gap
// between rows need the window stretched. A window with one row of buttons (the welcome's OK)
// keeps its shape; its buttons grow about their centres as any control does.
bool StackedControls(const engine::GameObject& window) {
  std::vector<Box> boxes;
  for (const auto& child : window.children()) ControlBoxes(*child, boxes);
  for (std::size_t i = 0; i < boxes.size(); ++i)
    for (std::size_t j = i + 1; j < boxes.size(); ++j)
      if (boxes[i].bottom() <= boxes[j].y || boxes[j].bottom() <= boxes[i].y) return true;
  return false;
}

// Without an Image nothing is painted, yet DrawTree still blocks the pointers inside the box.
void DrawDimmer(ArtContext& ctx, const engine::GameObject& object, Box b) {
  if (auto* image = object.GetComponent<engine::Image>()) ctx.painter.FillRect(b, FromEngine(image->color));
}

void DrawGlow(ArtContext& ctx, const engine::GameObject& object, Box b) {
  auto* image = object.GetComponent<engine::Image>();
  // Written as a negated comparison so that an alpha that is not a number is turned away as well.
  if (!image || !(image->color.a > 0)) return;
  const Rgba c = FromEngine(image->color);
  ctx.painter.FillShadow(b, std::min(b.w, b.h) / 2, std::max(b.w, b.h) * 0.8f, c);
  ctx.painter.FillRoundedRect(b, std::min(b.w, b.h) / 2, Fade(c, 0.6f));
}

// A small play badge in the corner, so the button's caption stays readable.
void DrawAdIcon(ArtContext& ctx, const engine::GameObject& object, Box b) {
  Rgba c = kDisabled;
  if (auto* image = object.GetComponent<engine::Image>()) c = FromEngine(image->color);
  // In a box of 100 by 60 the radius is 18 and the centre lies 7.2 in from the corner, so the
  // badge sticks out by 10.8 on two sides.
  const float r = std::min(b.w, b.h) * 0.3f;
  const Point m{b.right() - r * 0.4f, b.y + r * 0.4f};
  ctx.painter.FillEllipse(m, r, r, c);
  const std::array<Point, 3> play = {Point{m.x - r * 0.3f, m.y - r * 0.45f}, Point{m.x + r * 0.5f, m.y},
                                     Point{m.x - r * 0.3f, m.y + r * 0.45f}};
  ctx.painter.FillPolygon(play, Rgba{0xFF, 0xFF, 0xFF, 0xFF});
}

// Whether an opaque backdrop of this visual, a child of the canvas, covers the whole canvas: the
// canvas's own backdrop under it would never be seen.
bool CoveredBy(const engine::GameObject& canvas, std::string_view visual) {
  // std::any_of, not std::ranges: the browser build's library has no ranges algorithms.
  const auto& children = canvas.children();
  // Errs towards false, which costs just a background painted for nothing; a wrong true would
  // leave a hole. A scaled child is refused because CanvasBox does not include the scale. A child
  // without an Image counts as opaque.
  return std::any_of(children.begin(), children.end(), [visual](const auto& child) {
    const std::optional<Box> b = CanvasBox(*child);
    const auto* image = child->template GetComponent<engine::Image>();
    return child->visual == visual && child->activeSelf() && child->localScale.x == 1 && child->localScale.y == 1 &&
           b && b->x <= 0 && b->y <= 0 && b->right() >= kCanvasWidth && b->bottom() >= kCanvasHeight &&
           (!image || image->color.a >= 1);
  });
}

// Whether an active object of this visual is among the canvas's children or theirs.
bool HasActive(const engine::GameObject& canvas, std::string_view visual) {
  // An inactive child is skipped along with its children, since they are not drawn either.
  for (const auto& child : canvas.children()) {
    if (!child->activeSelf()) continue;
    if (child->visual == visual) return true;
    for (const auto& grandchild : child->children())
      if (grandchild->activeSelf() && grandchild->visual == visual) return true;
  }
  return false;
}

void DrawClickerBackground(ArtContext& ctx, const engine::GameObject& object, Box b) {
  Rgba c = kClickerBack;
  if (auto* image = object.GetComponent<engine::Image>()) c = FromEngine(image->color);
  ctx.painter.FillGradient(b, 0, Lighten(c, 0.3f), c);
}

// A price the points cannot pay is not drawn in the money's gold.
void DrawLabCost(ArtContext& ctx, const engine::GameObject& object, Box b) {
  auto* text = object.GetComponent<engine::Text>();
  if (!text) return;
  // The price looks for a sibling named "Buy" and takes its state from that button. If the parent,
  // the sibling or its Button is missing, the text keeps its own colour.
  const engine::GameObject* buy = object.parent() ? object.parent()->FindChild("Buy") : nullptr;
  const auto* button = buy ? buy->GetComponent<engine::Button>() : nullptr;
  if (!button || button->interactable) return WidgetArt::Label(ctx, *text, b);
  // A temporary Text carries the grey, so the scene's own object is left as it was.
  engine::Text grey;
  grey.text = text->text;
  grey.fontSize = text->fontSize;
  grey.alignment = text->alignment;
  grey.color = engine::palette::kDisabled.color();
  WidgetArt::Label(ctx, grey, b);
}

// An upgrade still to come says so, in the disabled grey, where a price would be.
void DrawLabLocked(ArtContext& ctx, const engine::GameObject& object, Box b) {
  auto* text = object.GetComponent<engine::Text>();
  if (!text) return;
  engine::Text locked;
  locked.text = "Locked";
  locked.fontSize = text->fontSize;
  locked.alignment = text->alignment;
  locked.color = engine::palette::kDisabled.color();
  WidgetArt::Label(ctx, locked, b);
}

// A first-time hint: its text on the dark plate that reads over any scenery, and a point
// toward the control it names.
// The height a hint's words take on a plate of width `w`, and its plate's least height.
float HintWordsHeight(Painter& p, const engine::GameObject& object, float w) {
  const auto* text = object.GetComponent<engine::Text>();
  if (!text) return 0;
  const float size = text->fontSize > 0 ? static_cast<float>(text->fontSize) : 40;
  return LayoutRichText(p, ParseRichText(text->text, size), {0, 0, w - 36, 10000}, TextAlign::Center, kTextPlate, false)
             .height +
         8;
}

// Text grown to the smallest readable size may need more lines than the plate was cut for:
// the plate grows away from its point to hold them.
Box HintPlate(Painter& p, const engine::GameObject& object, Box b) {
  const float extra = HintWordsHeight(p, object, b.w) - b.h;
  if (extra > 0) {
    b.h += extra;
    b.y -= object.visual == visual::kHintRight ? extra / 2 : extra;
  }
  return b;
}

void DrawHint(ArtContext& ctx, const engine::GameObject& object, Box b) {
  constexpr float kPoint = 18;
  Painter& p = ctx.painter;
  b = HintPlate(p, object, b);
  p.FillShadow({b.x, b.y + 6, b.w, b.h}, 22, 16, Rgba{0, 0, 0, 0x40});
  p.FillRoundedRect(b, 22, kTextPlate);
  if (object.visual == visual::kHintRight) {
    const std::array<Point, 3> point = {Point{b.right() - 1, b.cy() - kPoint}, Point{b.right() + kPoint, b.cy()},
                                        Point{b.right() - 1, b.cy() + kPoint}};
    p.FillPolygon(point, kTextPlate);
  } else {
    const std::array<Point, 3> point = {Point{b.cx() - kPoint, b.bottom() - 1}, Point{b.cx(), b.bottom() + kPoint},
                                        Point{b.cx() + kPoint, b.bottom() - 1}};
    p.FillPolygon(point, kTextPlate);
  }
  if (auto* text = object.GetComponent<engine::Text>()) {
    ArtContext inner = ctx;
    inner.surface = kTextPlate;
    WidgetArt::Label(inner, *text, {b.x + 18, b.y + 4, b.w - 36, b.h - 8});
  }
}

// A value and its unit side by side where the text breaks them apart.
void DrawOneLine(ArtContext& ctx, const engine::GameObject& object, Box b) {
  auto* text = object.GetComponent<engine::Text>();
  if (!text) return;
  engine::Text line;
  std::string joined = text->text.str();
  // "12\nkm" is drawn as "12 km"; the change is made on a copy.
  std::replace(joined.begin(), joined.end(), '\n', ' ');
  line.text = std::move(joined);
  line.fontSize = text->fontSize;
  line.alignment = text->alignment;
  line.color = text->color;
  WidgetArt::Label(ctx, line, b);
}

// A question's first line is its title, in the dialogs' bold title style; the rest is its text.
void DrawDialogMessage(ArtContext& ctx, const engine::GameObject& object, Box b) {
  auto* text = object.GetComponent<engine::Text>();
  if (!text) return;
  const std::string& all = text->text.str();
  const std::size_t cut = all.find('\n');
  if (cut == std::string::npos) return WidgetArt::Label(ctx, *text, b);
  // The title keeps clear of the dialog's top edge, as its buttons keep clear of the bottom.
  constexpr float kTitle = 72, kAbove = 22;
  WidgetArt::Caption(ctx, all.substr(0, cut), {b.x, b.y + kAbove, b.w, kTitle}, 56, WidgetArt::TextOn(ctx.surface));
  engine::Text body;
  body.text = all.substr(cut + 1);
  body.fontSize = text->fontSize;
  body.alignment = text->alignment;
  body.color = text->color;
  WidgetArt::Label(ctx, body, {b.x, b.y + kAbove + kTitle, b.w, b.h - kAbove - kTitle});
}

void DrawFuelReadout(ArtContext& ctx, const engine::GameObject& object, Box b) {
  if (auto* text = object.GetComponent<engine::Text>()) WidgetArt::FuelReadout(ctx, object, *text, b);
}

void DrawIcon(ArtContext& ctx, const engine::GameObject& object, Box b) {
  const std::string& v = object.visual;
  // The gear has fixed light inks and is the one icon here that answers to the pointer. The others
  // take their ink from the surface below them, except the coin, which keeps the money colour.
  const bool gear = v == visual::kSettingsButton;
  const bool hovered = ctx.input.hovered == &object;
  const Rgba ink = gear ? (hovered ? Rgba{0xFF, 0xFF, 0xFF, 0xFF} : Rgba{0xD5, 0xDC, 0xEA, 0xFF})
                        : WidgetArt::TextOn(ctx.surface);
  if (gear && hovered) ctx.painter.FillEllipse({b.cx(), b.cy()}, b.w * 0.62f, b.h * 0.62f, Rgba{0xFF, 0xFF, 0xFF, 0x22});
  WidgetArt::Icon(ctx, v, b, v == visual::kIconCoin ? kMoney : Fade(ink, 0.8f));
}

// Every key the view knows. A key with art is drawn by that art alone (a canvas's over the whole
// canvas); a key without art changes how the object's components are drawn, or what the window
// does with the object (where it is drawn, what it sounds like, which key presses it).
struct Look {
  std::string_view key;
  void (*art)(ArtContext&, const engine::GameObject&, Box) = nullptr;
  // DrawSelf calls the art of such an entry without testing it for null, so an entry that sets
  // this must also name its art.
  bool wholeCanvas = false;
};

const Look kLooks[] = {
    {visual::kRoadCanvas, [](ArtContext& c, const engine::GameObject& canvas, Box b) {
       // The sky's picture and the road's, from the top down to the bottom edge, hide it.
       if (!HasActive(canvas, visual::kSky) || !HasActive(canvas, visual::kRoad)) RoadArt::Background(c, b);
     }, true},
    {visual::kSpaceCanvas, [](ArtContext& c, const engine::GameObject& canvas, Box b) {
       if (!CoveredBy(canvas, visual::kSpaceBackdrop)) SpaceArt::Background(c, b);
     }, true},
    {visual::kClickerCanvas, [](ArtContext& c, const engine::GameObject& canvas, Box b) {
       if (!CoveredBy(canvas, visual::kClickerBackground)) ClickerArt::Background(c, b);
     },
     true},
    {visual::kOverlay},
    {visual::kCard},
    {visual::kPanel},
    {visual::kDialog},
    {visual::kDimmer, DrawDimmer},
    {visual::kNotice,
     [](ArtContext& c, const engine::GameObject& o, Box b) { WidgetArt::Notice(c, o.GetComponent<engine::Text>(), b); }},
    {visual::kBar},
    {visual::kLevelBar},
    {visual::kProgressBar},
    {visual::kButtonGo},
    {visual::kButtonStop},
    {visual::kButtonMoney},
    {visual::kCloseButton},
    {visual::kSettingsButton, DrawIcon},
    {visual::kGarageToggle},
    {visual::kDebugSwitch},
    {visual::kMoney},
    {visual::kGoal},
    {visual::kLevelName},
    {visual::kLeapBonus},
    {visual::kLeapBonusAfter},
    {visual::kShipSpeed},
    {visual::kSettingsPanel},
    {visual::kDebugPanel},
    {visual::kCheckbox},
    {visual::kIconFuel, DrawIcon},
    {visual::kIconFlag, DrawIcon},
    {visual::kIconClock, DrawIcon},
    {visual::kIconCoin, DrawIcon},
    {visual::kIconSpeed, DrawIcon},
    {visual::kSky, RoadArt::Sky},
    {visual::kMountains, RoadArt::Layer},
    {visual::kHillsFar, RoadArt::Layer},
    {visual::kTown, RoadArt::Layer},
    {visual::kTrees, RoadArt::Layer},
    {visual::kVerge, RoadArt::Layer},
    {visual::kRoad, RoadArt::Road},
    {visual::kLaneMarks, RoadArt::LaneMarks},
    {visual::kCar, RoadArt::Car},
    {visual::kWheel, RoadArt::Wheel},
    {visual::kBrakeLight, RoadArt::BrakeLight},
    {visual::kCloud, RoadArt::Cloud},
    {visual::kVan, RoadArt::Van},
    {visual::kSedan, RoadArt::Sedan},
    {visual::kUfo, RoadArt::Ufo},
    {visual::kGasPedal, RoadArt::Pedal},
    {visual::kBrakePedal, RoadArt::Pedal},
    {visual::kSpaceBackdrop, [](ArtContext& c, const engine::GameObject&, Box b) { SpaceArt::Background(c, b); }},
    {visual::kShip, SpaceArt::Ship},
    {visual::kThruster, SpaceArt::Thruster},
    {visual::kTrail},
    {visual::kGlow, DrawGlow},
    {visual::kAdIcon, DrawAdIcon},
    {visual::kClickerBackground, DrawClickerBackground},
    {visual::kTapTarget, ClickerArt::TapTarget},
    {visual::kLabCost, DrawLabCost},
    {visual::kLabLocked, DrawLabLocked},
    {visual::kHint, DrawHint},
    {visual::kHintRight, DrawHint},
    {visual::kOneLine, DrawOneLine},
    {visual::kDialogMessage, DrawDialogMessage},
    {visual::kFuelRoad, DrawFuelReadout},
    {visual::kFuelShip, DrawFuelReadout},
};

// The result points into the constant table and may be kept; null means an empty or unknown key.
const Look* LookOf(std::string_view key) {
  if (key.empty()) return nullptr;
  for (const Look& look : kLooks)
    if (look.key == key) return &look;
  return nullptr;
}

}  // namespace

// The drop is added to the resting height: DrawFloaters passes -40 at first and 0 once the banner
// has arrived. A canvas that is neither space nor clicker gets the road's place.
Box SceneView::BannerBox(const engine::GameObject& canvas, Effects::Moment, float drop) {
  // Where each tab has room: right of the road's readout card, under the voyage's chapter card
  // and left of its readouts, over the clicker's target between its cards.
  if (canvas.visual == visual::kSpaceCanvas) return {420, kTabBarHeight + 170 + drop, 800, 84};
  if (canvas.visual == visual::kClickerCanvas) return {650, kTabBarHeight + 36 + drop, 620, 84};
  return {800, kTabBarHeight + 170 + drop, 720, 84};
}

std::optional<Box> CanvasBox(const engine::GameObject& object) {
  if (!object.rect) return std::nullopt;
  const engine::Rect& r = *object.rect;
  const engine::Vector3 p = object.position();
  const float w = r.xMax - r.xMin, h = r.yMax - r.yMin;
  // Negated comparisons also catch values that are not numbers, so a box that is returned has a
  // finite place and a positive size.
  if (!(w > 0) || !(h > 0) || !std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(w) || !std::isfinite(h))
    return std::nullopt;
  // The engine's y runs up, so the rectangle's upper edge yMax becomes the box's top. On a canvas
  // 1000 high, an object at y 300 with yMax 50 would start at 650. Neither localScale nor effects
  // are included; DrawTree adds those.
  return Box{p.x + r.xMin, kCanvasHeight - (p.y + r.yMax), w, h};
}

std::vector<std::string_view> SceneView::Keys() {
  std::vector<std::string_view> keys;
  for (const Look& look : kLooks) keys.push_back(look.key);
  return keys;
}

const engine::GameObject* SceneView::CanvasOf(const engine::Scene& scene, Tab tab) {
  const std::string_view key = tab == Tab::Road    ? visual::kRoadCanvas
                               : tab == Tab::Space ? visual::kSpaceCanvas
                                                   : visual::kClickerCanvas;
  // Searches the root's direct children alone and returns the first match, active or not. The
  // const_cast is there to reach root(); nothing is changed through it.
  for (const auto& child : const_cast<engine::Scene&>(scene).root().children())
    if (child->visual == key) return child.get();
  return nullptr;
}

void SceneView::Advance(const engine::Scene& scene, float dt) {
  if (!(dt > 0) || !std::isfinite(dt)) return;
  dt = std::min(dt, 0.25f);
  if (scene.serial() != sceneSerial_) {
    sceneSerial_ = scene.serial();
    emitters_.clear();
    scroll_.clear();
  }
  for (auto& [object, e] : emitters_) e.seen = false;
  for (engine::GameObject* o : const_cast<engine::Scene&>(scene).Objects()) {
    auto* system = o->GetComponent<engine::ParticleSystem>();
    if (!system || !o->activeInHierarchy()) continue;
    Emitter& e = emitters_[o];
    e.seen = true;
    for (Particle& q : e.particles) {
      q.age += dt;
      q.at.x += q.velocity.x * dt;
      q.at.y += q.velocity.y * dt;
    }
    std::erase_if(e.particles, [](const Particle& q) { return q.age >= q.life; });
    if (system->isPlaying()) Emit(*o, *system, e, dt);
  }
  std::erase_if(emitters_, [](const auto& entry) { return !entry.second.seen; });
}

void SceneView::Emit(const engine::GameObject& object, const engine::ParticleSystem& system, Emitter& e, float dt) {
  // An object without a usable rectangle emits from its position. The empty size also skips the
  // choice of side below, so the stream flows left.
  const Box at = CanvasBox(object).value_or(Box{object.position().x, kCanvasHeight - object.position().y, 0, 0});
  const float speed = std::clamp(std::fabs(system.startSpeed), 0.0f, 50.0f);
  // The fraction left over is carried to the next frame. At speed 5 the rate is 50 a second, so a
  // frame of 0.016 s adds 0.8 and some frames emit nothing.
  e.carry += dt * (20 + speed * 6);
  // A linear congruential generator whose unsigned overflow wraps by definition. The low 8 bits,
  // the least random ones, are dropped, and the remaining 24 fit a float exactly, so the result
  // lies from 0 up to but not including 1.
  auto rnd = [&e] {
    e.seed = e.seed * 1664525u + 1013904223u;
    return static_cast<float>(e.seed >> 8) / static_cast<float>(1u << 24);
  };
  // The stream leaves the side of its box nearest the parent and flows away from it: a trail
  // under a ship flies down, one behind it flies left.
  Point from{at.cx(), at.cy()}, dir{-1, 0}, across{0, 1};
  if (const engine::GameObject* parent = object.parent(); parent && at.w > 0 && at.h > 0) {
    const engine::Vector3 pp = parent->position();
    // The parent's y is flipped to canvas direction first, so a positive dy means the emitter is
    // below its parent.
    const float dx = at.cx() - pp.x, dy = at.cy() - (kCanvasHeight - pp.y);
    // Compares the offsets relative to the box's sides, multiplied out to avoid dividing. For a
    // box of 40 by 20 with dx 10 and dy 15, 600 beats 200: the stream leaves the top edge and
    // flows down.
    if (std::fabs(dy) * at.w > std::fabs(dx) * at.h) {
      dir = {0, dy > 0 ? 1.0f : -1.0f};
      across = {1, 0};
      from = {at.cx(), dy > 0 ? at.y : at.bottom()};
    } else {
      dir = {dx > 0 ? 1.0f : -1.0f, 0};
      from = {dx > 0 ? at.x : at.right(), at.cy()};
    }
  }
  const float spread = std::max(8.0f, (across.x != 0 ? at.w : at.h) * 0.5f);
  const bool trail = object.visual == visual::kTrail;
  // At the highest speed of 50 the rate is 320 a second and a life lasts under 1.1 s, so about 352
  // particles live at once and the limit of 400 is a backstop.
  while (e.carry >= 1 && e.particles.size() < 400) {
    e.carry -= 1;
    Particle q;
    const float side = (rnd() - 0.5f) * spread;
    // At speed 5 the base is 230, varied from 161 to 299 so that the particles do not move in
    // step.
    const float v = (80 + speed * 30) * (0.7f + 0.6f * rnd());
    const float wobble = (rnd() - 0.5f) * 40;
    q.velocity = {dir.x * v + across.x * wobble, dir.y * v + across.y * wobble};
    // Born at some moment within the frame, so a long frame still leaves an even stream.
    q.age = rnd() * dt;
    q.at = {from.x + across.x * side + q.velocity.x * q.age, from.y + across.y * side + q.velocity.y * q.age};
    q.life = 0.5f + 0.6f * rnd();
    q.size = trail ? 7 + 6 * rnd() : 6 + 5 * rnd();
    e.particles.push_back(q);
  }
}

void SceneView::DrawCanvas(ArtContext& ctx, const engine::Scene& scene, Tab tab) {
  const engine::GameObject* canvas = CanvasOf(scene, tab);
  if (!canvas) {
    // A mode still to come: its backdrop, so the tab is not a black hole.
    if (tab == Tab::Space) SpaceArt::Background(ctx, Whole(ctx));
    else if (tab == Tab::Clicker) ClickerArt::Background(ctx, Whole(ctx));
    else RoadArt::Background(ctx, Whole(ctx));
    return;
  }
  if (ctx.screen) PlaceGroups(ctx, *canvas);
  DrawTree(ctx, *canvas, false);
  debugShown_ = false;
  if (debugRows)
    for (const auto& child : const_cast<engine::Scene&>(scene).root().children())
      if (child->visual == visual::kOverlay)
        for (const auto& o : child->children()) debugShown_ = debugShown_ || (o->visual == visual::kDebugPanel && o->activeSelf());
  DrawFloaters(ctx, canvas);
  DrawLayers(ctx);
  DrawRewards(ctx, canvas);
}

void SceneView::DrawFloaters(ArtContext& ctx, const engine::GameObject* canvas) {
  if (const auto& banner = ctx.effects.banner(); banner && banner->canvas == canvas) {
    // Drops in clear of the readout cards, stays, and fades. A leap first flashes the canvas.
    const float t = banner->age / Effects::kBannerSeconds;
    const float in = std::min(1.0f, banner->age / 0.25f);
    const float fade = t < 0.8f ? 1 : 1 - (t - 0.8f) / 0.2f;
    if (banner->moment == Effects::Moment::Leap && banner->age < Effects::kFlashSeconds) {
      const float f = 1 - banner->age / Effects::kFlashSeconds;
      ctx.painter.FillRect(Whole(ctx), Fade(Rgba{0xFF, 0xFF, 0xFF, 0xFF}, 0.75f * f * f));
    }
    const Box pill = BannerBox(*canvas, banner->moment, -40 * (1 - in));
    int placed = 0;
    if (ctx.screen) {
      // On the screen it keeps to the safe area and clear of the cards and warnings, as the
      // interface around it was laid out.
      const ScreenLayout& screen = *ctx.screen;
      const Box rest = BannerBox(*canvas, banner->moment, 0);
      Placement at = screen.Anchor(rest, screen.NeedScale(0, 48));
      std::vector<Box> others = placedGroups_;
      others.insert(others.end(), warnings_.begin(), warnings_.end());
      if (debugShown_) {
        Box readout;
        others.push_back(Chrome::DebugReadoutAt(&screen, readout).Apply(readout));
      }
      Box room = screen.safe();
      room.y = screen.barBottom();
      room.h = screen.safe().bottom() - room.y;
      at = ClearOf(at, rest, others, room, ScreenLayout::kMinGap / screen.unitPx());
      PushPlacement(ctx, at);
      placed = 1;
    }
    const bool goal = banner->moment == Effects::Moment::Goal;
    const Rgba fill = goal ? Rgba{0x1F, 0x24, 0x30, 0xE6} : banner->moment == Effects::Moment::LevelUp ? kTapTarget : kResearch;
    ctx.painter.FillShadow({pill.x, pill.y + 8, pill.w, pill.h}, 42, 24, Fade(Rgba{0, 0, 0, 0x50}, fade));
    ctx.painter.FillRoundedRect(pill, 42, Fade(fill, fade));
    WidgetArt::Caption(ctx, banner->text, {pill.x + 30, pill.y + 8, pill.w - 60, pill.h - 16}, 48,
                       Fade(goal ? kMoney : Rgba{0xFF, 0xFF, 0xFF, 0xFF}, fade));
    if (placed) PopPlacement(ctx);
  }
}

Box SceneView::RewardBox(float width, float height, float x, float top) {
  // Whole, inside the canvas and below the tab bar, however near an edge the tap was.
  const float margin = 16;
  Box b{x - width / 2, top, width, height};
  b.x = std::clamp(b.x, margin, std::max(margin, kCanvasWidth - margin - width));
  b.y = std::clamp(b.y, kTabBarHeight + margin, std::max(kTabBarHeight + margin, kCanvasHeight - margin - height));
  return b;
}

// What a tap paid, above everything of its canvas (the readout card and its fuel warning
// among it), on a dark plate that keeps the gold, the green and the white readable over sky,
// road, cards and the red target alike.
void SceneView::DrawRewards(ArtContext& ctx, const engine::GameObject* canvas) {
  for (const Effects::Floater& f : ctx.effects.floaters()) {
    if (f.canvas != canvas) continue;
    const float t = std::clamp(f.age / Effects::kFloatSeconds, 0.0f, 1.0f);
    const float rise = 90 * (1 - (1 - t) * (1 - t));
    const float fade = t < 0.6f ? 1 : 1 - (t - 0.6f) / 0.4f;
    if (f.text.empty()) {
      // Nothing paid: a little puff of cloud, spreading as it fades.
      for (int i = 0; i < 3; ++i) {
        const float a = static_cast<float>(i) * 2.1f;
        const float r = 14 + 26 * t;
        ctx.painter.FillEllipse({f.x + std::cos(a) * 30 * t, f.y - rise * 0.4f + std::sin(a) * 18 * t}, r, r * 0.7f,
                                Fade(Rgba{0xFF, 0xFF, 0xFF, 0xFF}, 0.7f * fade));
      }
      continue;
    }
    const Rgba ink = f.onTarget ? Rgba{0xFF, 0xFF, 0xFF, 0xFF} : f.fuel ? kGo : kMoney;
    const std::string text = f.count > 1 ? f.text + " ×" + std::to_string(f.count) : f.text;
    constexpr float kSize = 44, kHeight = 62;
    const float width = ctx.painter.TextWidth(text, TextStyle{kSize, ink, true}) + 40;
    Box plate = RewardBox(width, kHeight, f.x, f.y - 60 - rise);
    if (ctx.screen) {
      // Inside the safe area below the tab bar, and never over a warning: it stays on the side
      // of it where it started.
      const ScreenLayout& screen = *ctx.screen;
      const Box room = screen.safe();
      const float gap = ScreenLayout::kMinGap / screen.unitPx(), top = screen.barBottom() + gap;
      plate.x = std::clamp(plate.x, room.x + gap, std::max(room.x + gap, room.right() - gap - plate.w));
      plate.y = std::clamp(plate.y, top, std::max(top, room.bottom() - gap - plate.h));
      for (const Box& w : warnings_)
        if (plate.x < w.right() && w.x < plate.right() && plate.y < w.bottom() + gap && w.y < plate.bottom())
          plate.y = f.y - 60 + kHeight / 2 > w.cy() ? w.bottom() + gap : w.y - gap - plate.h;
    }
    ctx.painter.FillRoundedRect(plate, kHeight / 2, Fade(kTextPlate, fade));
    WidgetArt::Caption(ctx, text, plate, kSize, Fade(ink, fade));
  }
}

void SceneView::DrawOverlay(ArtContext& ctx, const engine::Scene& scene) {
  for (const auto& child : const_cast<engine::Scene&>(scene).root().children()) {
    if (child->visual != visual::kOverlay) continue;
    if (ctx.screen) PlaceGroups(ctx, *child);
    DrawTree(ctx, *child, false);
  }
  DrawLayers(ctx);
}

void SceneView::BeginFrame() {
  hits_.clear();
  layers_.clear();
  groups_.clear();
  hintTrim_.clear();
  spread_.clear();
  sheets_.clear();
  sheetStack_.clear();
  cuts_.clear();
  placedGroups_.clear();
  warnings_.clear();
  inFooter_ = false;
  xf_.assign(1, Xf{});
  placing_ = 0;
  // A layer not drawn last frame has closed; opening it again puts it on top.
  ++frame_;
  std::erase_if(open_, [this](const auto& entry) { return entry.second.seen + 1 < frame_; });
}

void SceneView::DrawLayers(ArtContext& ctx) {
  std::vector<Layer> layers = std::move(layers_);
  layers_.clear();
  // Layers opened later go on top. The sort is stable, so those opened in the same frame keep the
  // order of the tree.
  std::stable_sort(layers.begin(), layers.end(), [](const Layer& a, const Layer& b) { return a.opened < b.opened; });
  const Rgba surface = ctx.surface;
  // While this is set DrawTree paints layers where it meets them. Without it, a layer would be put
  // aside again instead of drawn.
  inLayer_ = true;
  for (const Layer& layer : layers) {
    // The surface colour in force where the layer was put aside, so its labels come out as they
    // would have in place.
    ctx.surface = layer.surface;
    DrawTree(ctx, *layer.object, layer.ghost);
  }
  inLayer_ = false;
  ctx.surface = surface;
}

Box SceneView::Reachable(Box b, bool* cut) const {
  b = Transformed(b);
  std::vector<Box> rooms = cuts_;
  for (const OpenSheet& sheet : sheetStack_)
    if (sheet.clip) rooms.push_back(inFooter_ || !sheet.reach ? *sheet.clip : *sheet.reach);
  for (const Box& c : rooms) {
    const float x0 = std::max(b.x, c.x), y0 = std::max(b.y, c.y);
    const float x1 = std::min(b.right(), c.right()), y1 = std::min(b.bottom(), c.bottom());
    if (x1 <= x0 || y1 <= y0) {
      if (cut) *cut = true;
      return {-1e9f, -1e9f, 0, 0};
    }
    if (cut && (x0 > b.x || y0 > b.y || x1 < b.right() || y1 < b.bottom())) *cut = true;
    b = {x0, y0, x1 - x0, y1 - y0};
  }
  return b;
}

// Applies the effects' moves and scales to a box, for hit records that must match what the painter
// shows. The objects' own scales are already in the box, so they must not be applied again.
Box SceneView::Transformed(Box b) const {
  const Xf& x = xf_.back();
  return {b.x * x.s + x.dx, b.y * x.s + x.dy, b.w * x.s, b.h * x.s};
}

void SceneView::DrawTree(ArtContext& ctx, const engine::GameObject& object, bool ghost) {
  if (!object.activeSelf() || ctx.effects.IsClosed(&object)) {
    if (!ctx.effects.IsGhost(&object)) return;
    ghost = true;
  }
  if (object.visual == visual::kMoney) return;  // drawn in the tab bar on every tab
  // Deferred only where it is drawn untransformed, so it lands where it would have.
  if (!inLayer_ && IsLayer(object.visual) && xf_.size() == 1 && stretch_.size() == 1) {
    const auto it = open_.try_emplace(&object, Seen{frame_, frame_}).first;
    it->second.seen = frame_;
    layers_.push_back({&object, ghost, it->second.opened, ctx.surface});
    return;
  }
  int placed = 0;
  const bool footer = inFooter_;
  std::optional<Box> box = CanvasBox(object);
  if (ctx.screen && placing_ == 0) {
    if (inLayer_ && IsLayer(object.visual)) {
      // The window's rows may need more room than the scene gave the panel.
      if (box && object.visual == visual::kSettingsPanel && settingsGrowth) growth_ = settingsGrowth(*ctx.screen, *box);
      else growth_ = 0;
      if (box) box->h += growth_;
      PlaceLayer(ctx, object, box, ghost, placed);
    } else if (const auto it = groups_.find(&object); it != groups_.end()) {
      PushPlacement(ctx, it->second);
      placed = 1;
    }
  } else if (ctx.screen && box && !sheetStack_.empty() && object.parent() == sheetStack_.back().object) {
    PlaceInSheet(ctx, object, *box, placed);
  }
  if (const auto moved = spread_.find(&object); ctx.screen && moved != spread_.end()) {
    PushPlacement(ctx, {0, moved->second, 1});
    ++placed;
  }
  // The sky's art reaches the screen's edges itself: its box places the sun.
  if (ctx.screen && box && placing_ == 0 && object.visual != visual::kSky &&
      (IsScenery(object.visual) || IsDimmer(object.visual) || object.visual.empty()))
    box = Extended(ctx, *box);
  Painter& p = ctx.painter;
  const engine::Vector3 scale = object.localScale;
  const bool scaled = (scale.x != 1 || scale.y != 1) && std::isfinite(scale.x) && std::isfinite(scale.y);
  if (scaled) {
    const Stretch& cur = stretch_.back();
    const Point at = cur.Apply({object.position().x, kCanvasHeight - object.position().y});
    // A point goes through the map above, then stretches about the object.
    stretch_.push_back({cur.ax * scale.x, cur.bx * scale.x + at.x * (1 - scale.x), cur.ay * scale.y,
                        cur.by * scale.y + at.y * (1 - scale.y)});
  }
  if (box) {
    const Stretch& m = stretch_.back();
    const Point a = m.Apply({box->x, box->y}), b = m.Apply({box->right(), box->bottom()});
    box = Box{std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
    if (!(box->w > 0) || !(box->h > 0)) box.reset();
  }
  if (ctx.screen && ctx.screen->compact() && box && placing_ > 0 && IsTappable(object)) {
    // On a phone a control is a finger wide: one drawn smaller grows about its centre (a
    // slider only in height, so it keeps its place in its row).
    float g = 1;
    if (const std::optional<Box> grown = GrownControl(object, *box, xf_.back().s * ctx.screen->unitPx(), &g)) {
      // The caption grows with it by g; a face taller than that is drawn taller, not larger.
      if (g > 1) {
        PushPlacement(ctx, {box->cx() * (1 - g), box->cy() * (1 - g), g});
        ++placed;
      }
      const float h = grown->h / g;
      box = Box{box->x, box->cy() - h / 2, box->w, h};
    }
  }
  if (ctx.screen && ctx.screen->compact() && box && placing_ > 0 && object.visual == visual::kCard) {
    const float px = xf_.back().s * ctx.screen->unitPx();
    box = HoldingGrown(object, *box, px);
    const CardSpread spread = SpreadCard(object, px);
    for (const auto& [child, dy] : spread.moves) spread_[child] = dy;
    box->h += spread.total;
  }
  const ObjectFx fx = ctx.effects.Of(&object);
  const bool moved = fx.dx != 0 || fx.dy != 0 || fx.scale != 1;
  if (moved) {
    const Point c = box ? Point{box->cx(), box->cy()} : Point{object.position().x, kCanvasHeight - object.position().y};
    const float tx = c.x * (1 - fx.scale) + fx.dx, ty = c.y * (1 - fx.scale) + fx.dy;
    p.PushTransform(tx, ty, fx.scale);
    const Xf& cur = xf_.back();
    xf_.push_back({cur.dx + tx * cur.s, cur.dy + ty * cur.s, cur.s * fx.scale});
  }
  if (fx.opacity < 1) p.PushOpacity(fx.opacity);

  // A placed sheet drew its dim over the whole screen before it was placed.
  if (IsModal(object.visual) && placed == 0) {
    p.FillRect(kWholeCanvas, Rgba{0x0B, 0x10, 0x26, 0x80});
    if (!ghost) AddBlocker(kWholeCanvas, true);
  }

  // A hint crowded under the tab bar gives up the padding its words do not need, from the top.
  if (const auto trim = hintTrim_.find(&object); box && trim != hintTrim_.end()) {
    box->y += trim->second;
    box->h -= trim->second;
  }
  if (box && (object.visual == visual::kHint || object.visual == visual::kHintRight)) box = HintPlate(p, object, *box);
  const Rgba surface = ctx.surface;
  DrawSelf(ctx, object, box);
  if (box && (object.visual == visual::kFuelRoad || object.visual == visual::kFuelShip))
    if (const std::optional<Box> warning = WidgetArt::FuelWarningBox(ctx, object)) warnings_.push_back(Transformed(*warning));
  if (IsDimmer(object.visual) && box && !ghost) AddBlocker(Transformed(*box), true);
  if (box && !ghost) {
    const bool target = object.GetComponent<engine::Button>() || object.GetComponent<engine::Toggle>() ||
                        object.GetComponent<engine::Slider>() || object.GetComponent<engine::Image>() ||
                        object.GetComponent<engine::RawImage>() || object.GetComponent<engine::Text>();
    bool cut = false;
    const Box shown = Reachable(*box, &cut);
    if (target) hits_.push_back({&object, nullptr, shown, false, false, {}, cut});
  }
  if (box && object.visual == visual::kSettingsPanel && settingsRows) settingsRows(ctx, object, *box);
  // The frame times keep to their own place on the screen, not the panel's: drawn once the
  // panel's placements are undone, below.
  const std::optional<Box> debugBox = box && object.visual == visual::kDebugPanel && debugRows ? box : std::nullopt;

  // What children sit on, for the colour of their labels.
  if (IsSurface(object.visual) || object.visual == visual::kCard) {
    ctx.surface = WidgetArt::SurfaceFor(object);
  } else if (auto* image = object.GetComponent<engine::Image>(); image && image->color.a > 0.5f && box &&
                                                                 object.visual.empty()) {
    ctx.surface = FromEngine(image->color);
  } else if (object.visual == visual::kTapTarget) {
    ctx.surface = kTapTarget;
  }
  if (auto* button = object.GetComponent<engine::Button>()) {
    const Rgba fill = WidgetArt::ButtonFill(object, *button);
    ctx.surface = button->interactable ? fill : WidgetArt::DisabledFill(*button, fill);
  }
  for (const auto& child : object.children()) DrawTree(ctx, *child, ghost);
  ctx.surface = surface;

  if (fx.flash > 0 && box) p.FillRoundedRect(*box, 16, Rgba{0xFF, 0xFF, 0xFF, static_cast<std::uint8_t>(180 * fx.flash)});
  if (fx.opacity < 1) p.PopOpacity();
  if (moved) {
    p.PopTransform();
    xf_.pop_back();
  }
  if (scaled) stretch_.pop_back();
  for (; placed > 0; --placed) PopPlacement(ctx);
  if (debugBox) debugRows(ctx, object, *debugBox);
  if (footer) inFooter_ = false;
  if (!sheetStack_.empty() && sheetStack_.back().object == &object) {
    if (sheetStack_.back().clip) p.PopClip();
    if (sheetStack_.back().tall > 1 && stretch_.size() > 1) stretch_.pop_back();
    sheetStack_.pop_back();
  }
}

void SceneView::PlaceInSheet(ArtContext& ctx, const engine::GameObject& object, Box box, int& placed) {
  OpenSheet& sheet = sheetStack_.back();
  // The rows the window added pushed what sits at the panel's foot further down.
  const bool foot = box.y >= sheet.footTop;
  if (foot && sheet.growth > 0) {
    PushPlacement(ctx, {0, sheet.growth, 1});
    ++placed;
  }
  if (sheet.maxScroll > 0 && (foot || (object.visual == visual::kCloseButton && box.cy() < sheet.panel.y + sheet.panel.h / (2 * sheet.tall)))) {
    // The sheet's foot (its buttons) and a close control at its top stay where the thumb finds
    // them while the rest scrolls under them.
    const float shift = foot ? sheet.scroll - sheet.maxScroll : sheet.scroll;
    PushPlacement(ctx, {0, shift / sheet.scale, 1});
    ++placed;
    if (foot) {
      inFooter_ = true;
      if (!sheet.footDrawn) {
        // What scrolls under the foot is hidden, and out of the pointer's reach, behind it.
        sheet.footDrawn = true;
        // Drawn already moved down with the foot by what the window's rows added.
        const float top = sheet.panel.y + (sheet.footContent - kFootMargin - sheet.panel.y) * sheet.tall;
        const Box strip{sheet.panel.x, top, sheet.panel.w, sheet.panel.bottom() - sheet.growth - top};
        ctx.painter.FillRect(strip, Rgba{sheet.surface.r, sheet.surface.g, sheet.surface.b, 0xFF});
        AddBlocker(strip);
      }
    }
  }
  if (object.visual == visual::kCloseButton && ctx.screen->compact()) {
    // On a phone it is a finger wide however far the sheet had to stay narrow.
    const float px = std::min(box.w, box.h) * sheet.scale * ctx.screen->unitPx();
    if (px > 0 && px < ScreenLayout::kMinTouch) {
      const float grow = ScreenLayout::kMinTouch / px;
      PushPlacement(ctx, {box.cx() * (1 - grow), box.cy() * (1 - grow), grow});
      ++placed;
    }
  }
}

void SceneView::PushPlacement(ArtContext& ctx, const Placement& at) {
  ctx.painter.PushTransform(at.dx, at.dy, at.s);
  const Xf& cur = xf_.back();
  xf_.push_back({cur.dx + at.dx * cur.s, cur.dy + at.dy * cur.s, cur.s * at.s});
  ++placing_;
}

void SceneView::PopPlacement(ArtContext& ctx) {
  if (xf_.size() < 2) return;
  ctx.painter.PopTransform();
  xf_.pop_back();
  --placing_;
}

void SceneView::PlaceLayer(ArtContext& ctx, const engine::GameObject& object, std::optional<Box> box, bool ghost,
                           int& placed) {
  if (!box || IsDimmer(object.visual)) return;
  float control = 0, text = 0;
  Smallest(object, control, text);
  // The settings rows are the window's own: their switches are the smallest thing on the panel.
  if (object.visual == visual::kSettingsPanel) control = control > 0 ? std::min(control, 52.0f) : 52.0f;
  const ScreenLayout& screen = *ctx.screen;
  const float s = screen.NeedScale(control, text, screen.SheetFit(*box));
  // A sheet as narrow as the phone's width allows may still leave its controls short: it
  // stretches down, rows and gaps alike (the text keeps its size), until they are a finger
  // tall with a finger's gap, and scrolls. The window's own rows find their room themselves.
  const Box raw = *box;
  float tall = 1;
  if (screen.compact() && control > 0 && object.visual != visual::kSettingsPanel && StackedControls(object))
    tall = std::max(1.0f, (ScreenLayout::kMinTouch + ScreenLayout::kMinGap) / (control * s * screen.unitPx()));
  if (tall > 1) {
    const Stretch& cur = stretch_.back();
    stretch_.push_back({cur.ax, cur.bx, cur.ay * tall, cur.ay * raw.y * (1 - tall) + cur.by});
    box->h *= tall;
  }
  float& scroll = scroll_[&object];
  // A sheet opens at its top.
  if (const auto seen = open_.find(&object); seen != open_.end() && seen->second.opened == frame_) scroll = 0;
  const ScreenLayout::Sheet sheet = screen.PlaceSheet(*box, s, scroll);
  scroll = sheet.scroll;
  if (IsModal(object.visual)) {
    const float fade = ctx.effects.Of(&object).opacity;
    ctx.painter.FillRect(Whole(ctx), Fade(Rgba{0x0B, 0x10, 0x26, 0x80}, std::clamp(fade, 0.0f, 1.0f)));
    if (!ghost) AddBlocker(Whole(ctx), true);
  }
  std::optional<Box> clip;
  if (sheet.scrolls) {
    clip = sheet.room;
    ctx.painter.PushClip(sheet.room);
  }
  PushPlacement(ctx, sheet.at);
  placed = 1;
  sheets_.push_back({sheet.room, &object, sheet.maxScroll});
  // The foot: what the scene keeps in the panel's last rows, before the window's rows grew it.
  const float footTop = raw.bottom() - growth_ - kSheetFoot;
  OpenSheet open;
  open.object = &object;
  open.panel = *box;
  open.scale = sheet.at.s;
  open.scroll = sheet.scroll;
  open.maxScroll = sheet.maxScroll;
  open.clip = clip;
  open.footTop = footTop;
  open.growth = growth_;
  open.surface = WidgetArt::SurfaceFor(object);
  open.tall = tall;
  sheetStack_.push_back(open);
  // Where the foot's own controls begin: the strip behind them reaches no higher.
  const float bottom = raw.bottom() - growth_;  // as the scene placed it
  float footContent = bottom;
  for (const auto& child : object.children())
    if (const std::optional<Box> b = CanvasBox(*child); child->activeSelf() && b && b->y >= footTop)
      footContent = std::min(footContent, b->y);
  sheetStack_.back().footContent = footContent;
  if (clip && sheet.maxScroll > 0 && footContent < bottom) {
    // What scrolls is out of reach where the foot covers it.
    const float footPx = (bottom - footContent + kFootMargin) * tall * sheet.at.s;
    sheetStack_.back().reach = Box{clip->x, clip->y, clip->w, std::max(0.0f, clip->h - footPx)};
  }
}

void SceneView::PlaceGroups(const ArtContext& ctx, const engine::GameObject& canvas) {
  struct Candidate {
    const engine::GameObject* object;
    Box box;
  };
  std::vector<Candidate> candidates;
  // The groups are the first objects with a place of their own below the canvas, short of a
  // band that spans it (a lane the roadside drives in).
  const std::function<void(const engine::GameObject&, int)> visit = [&](const engine::GameObject& o, int depth) {
    if (!o.activeSelf() || IsLayer(o.visual) || IsScenery(o.visual) || o.visual == visual::kMoney) return;
    if (const std::optional<Box> b = CanvasBox(o)) {
      // A bare place with nothing of its own to draw is a lane the roadside drives in.
      const bool bare = o.visual.empty() && o.components().empty();
      if (b->w < kCanvasWidth * 0.9f && !bare) candidates.push_back({&o, *b});
      return;
    }
    if (depth < 3)
      for (const auto& child : o.children()) visit(*child, depth + 1);
  };
  for (const auto& child : canvas.children()) visit(*child, 0);
  // A first-time hint points at something: it goes where that goes, and neither grows nor
  // pushes the group it points into.
  std::vector<Candidate> hints;
  std::erase_if(candidates, [&hints](const Candidate& c) {
    const bool hint = c.object->visual == visual::kHint || c.object->visual == visual::kHintRight;
    if (hint) hints.push_back(c);
    return hint;
  });
  // What lies on a card or close beside it (its icons and readouts, even those the scene keeps
  // elsewhere; a caption under a button) moves with it: candidates that touch, or nearly, are
  // one group, placed by the box around them all.
  constexpr float kNear = 24;
  // Two cards stacked in one column stay one column, whichever edges they keep to.
  constexpr float kCardWidth = 300, kColumnGap = 48;
  auto near = [](const Box& a, const Box& b) {
    // Side by side or one above the other; two boxes that only meet corner to corner (a label
    // at the end of the thrust row and the card above it) are neighbours by chance.
    const bool rows = a.y < b.bottom() && b.y < a.bottom(), columns = a.x < b.right() && b.x < a.right();
    if (a.x < b.right() + kNear && b.x < a.right() + kNear && a.y < b.bottom() + kNear && b.y < a.bottom() + kNear &&
        (rows || columns))
      return true;
    const float shared = std::min(a.right(), b.right()) - std::max(a.x, b.x);
    return a.w >= kCardWidth && b.w >= kCardWidth && shared >= 0.8f * std::min(a.w, b.w) &&
           a.y < b.bottom() + kColumnGap && b.y < a.bottom() + kColumnGap;
  };
  std::vector<std::size_t> home(candidates.size());
  for (std::size_t i = 0; i < candidates.size(); ++i) home[i] = i;
  const std::function<std::size_t(std::size_t)> root = [&](std::size_t i) { return home[i] == i ? i : home[i] = root(home[i]); };
  for (std::size_t i = 0; i < candidates.size(); ++i)
    for (std::size_t j = i + 1; j < candidates.size(); ++j)
      if (near(candidates[i].box, candidates[j].box)) home[root(j)] = root(i);
  // Two controls of one group whose boxes overlap on the canvas (round targets side by side)
  // would share taps where they meet: the later, drawn on top, moves clear by a finger's gap.
  const ScreenLayout& screen = *ctx.screen;
  std::vector<Point> nudge(candidates.size());
  for (std::size_t i = 0; i < candidates.size(); ++i)
    for (std::size_t j = i + 1; j < candidates.size(); ++j) {
      if (root(i) != root(j) || !IsTappable(*candidates[i].object) || !IsTappable(*candidates[j].object)) continue;
      const Box& a = candidates[i].box;
      Box& b = candidates[j].box;
      const float ox = std::min(a.right(), b.right()) - std::max(a.x, b.x);
      const float oy = std::min(a.bottom(), b.bottom()) - std::max(a.y, b.y);
      if (ox <= 0 || oy <= 0) continue;
      const float gap = ScreenLayout::kMinGap / screen.unitPx();
      const float dx = ox <= oy ? (b.cx() >= a.cx() ? 1 : -1) * (ox + gap) : 0;
      const float dy = ox <= oy ? 0 : (b.cy() >= a.cy() ? 1 : -1) * (oy + gap);
      nudge[j].x += dx;
      nudge[j].y += dy;
      b.x += dx;
      b.y += dy;
    }
  struct Group {
    Box box, raw;
    float want = 1, s = 1;
    Placement at;
    std::size_t root = 0;
  };
  std::map<std::size_t, Group> groups;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    const Box& b = candidates[i].box;
    Group seed;
    seed.box = b;
    auto [it, fresh] = groups.try_emplace(root(i), seed);
    Box& u = it->second.box;
    if (!fresh) {
      const float x0 = std::min(u.x, b.x), y0 = std::min(u.y, b.y);
      u = {x0, y0, std::max(u.right(), b.right()) - x0, std::max(u.bottom(), b.bottom()) - y0};
    }
  }
  for (auto& [r, g] : groups) {
    float control = 0, text = 0;
    for (std::size_t j = 0; j < candidates.size(); ++j)
      if (root(j) == r) Smallest(*candidates[j].object, control, text);
    g.want = g.box.bottom() <= ScreenLayout::kTabBar ? screen.barScale() : screen.NeedScale(control, text);
    g.s = g.want;
    g.raw = g.box;
    g.root = r;
  }
  // On a phone a group reaches as far as its controls grow to a finger's size (the further
  // the smaller it is drawn), and that is what must stay inside the safe area.
  // So does a fuel warning showing under its card: it too must stay on the screen.
  const std::function<void(const engine::GameObject&, Box&)> warned = [&](const engine::GameObject& o, Box& extent) {
    if (!o.activeSelf()) return;
    if (o.visual == visual::kFuelRoad || o.visual == visual::kFuelShip)
      if (const std::optional<Box> w = WidgetArt::FuelWarningBox(ctx, o)) {
        const float x0 = std::min(extent.x, w->x), y0 = std::min(extent.y, w->y);
        extent = {x0, y0, std::max(extent.right(), w->right()) - x0, std::max(extent.bottom(), w->bottom()) - y0};
      }
    for (const auto& child : o.children()) warned(*child, extent);
  };
  // A card whose rows spread apart on a phone grows down, and what its group stacks under it
  // moves down with it.
  std::vector<float> drop(candidates.size(), 0);
  const auto extend = [&](Group& g, float scale) {
    g.box = g.raw;
    if (screen.compact()) {
      const float px = screen.unitPx() * scale;
      for (std::size_t j = 0; j < candidates.size(); ++j)
        if (root(j) == g.root) drop[j] = 0;
      for (std::size_t j = 0; j < candidates.size(); ++j) {
        if (root(j) != g.root || candidates[j].object->visual != visual::kCard) continue;
        const float total = SpreadCard(*candidates[j].object, px).total;
        if (!(total > 0)) continue;
        const Box& card = candidates[j].box;
        for (std::size_t k = 0; k < candidates.size(); ++k)
          if (k == j || (root(k) == g.root && candidates[k].box.y >= card.bottom() - 1 &&
                         candidates[k].box.x < card.right() && card.x < candidates[k].box.right()))
            drop[k] += k == j ? 0 : total;
        const float bottom = card.bottom() + drop[j] + total;
        if (bottom > g.box.bottom()) g.box.h = bottom - g.box.y;
      }
      for (std::size_t j = 0; j < candidates.size(); ++j)
        if (root(j) == g.root) {
          Box extent = candidates[j].box;
          GrownExtent(*candidates[j].object, px, extent);
          extent.y += drop[j];
          const float x0 = std::min(g.box.x, extent.x), y0 = std::min(g.box.y, extent.y);
          g.box = {x0, y0, std::max(g.box.right(), extent.right()) - x0, std::max(g.box.bottom(), extent.bottom()) - y0};
          warned(*candidates[j].object, g.box);
        }
    }
  };
  // The room may hold the group only at a smaller scale than it wants: its controls then grow
  // further, and its extent is worked out again at the scale it is drawn.
  const auto place = [&](Group& g) {
    float scale = g.s;
    for (int pass = 0; pass < 3; ++pass) {
      extend(g, scale);
      g.at = screen.Anchor(g.box, scale);
      if (!(g.at.s < scale - 1e-4f)) break;
      scale = g.at.s;
    }
  };
  for (auto& [r, g] : groups) place(g);
  // Groups grown into each other give way: the larger shrinks a step at a time, down to the
  // canvas's own size, where the canvas's arrangement keeps them apart.
  for (int round = 0; round < 60; ++round) {
    Group* shrink = nullptr;
    for (auto a = groups.begin(); a != groups.end() && !shrink; ++a)
      for (auto b = std::next(a); b != groups.end() && !shrink; ++b) {
        const Box pa = a->second.at.Apply(a->second.box), pb = b->second.at.Apply(b->second.box);
        const bool overlap = pa.x < pb.right() && pb.x < pa.right() && pa.y < pb.bottom() && pb.y < pa.bottom();
        if (!overlap) continue;
        Group& ga = a->second;
        Group& gb = b->second;
        if (ga.s > 1 || gb.s > 1) shrink = ga.s >= gb.s ? &ga : &gb;
      }
    // A group taller or wider than the room once its controls grew runs off the screen.
    const Box room = screen.safe();
    for (auto a = groups.begin(); a != groups.end() && !shrink; ++a) {
      const Box pa = a->second.at.Apply(a->second.box);
      if (a->second.s > 1 && (pa.bottom() > room.bottom() + 0.5f || pa.right() > room.right() + 0.5f || pa.x < room.x - 0.5f))
        shrink = &a->second;
    }
    if (!shrink) break;
    shrink->s = std::max(1.0f, shrink->s - 0.05f);
    place(*shrink);
  }
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    const Placement& at = groups[root(i)].at;
    groups_[candidates[i].object] = {at.dx + nudge[i].x * at.s, at.dy + (nudge[i].y + drop[i]) * at.s, at.s};
  }
  placedGroups_.clear();
  for (const auto& [r, g] : groups) placedGroups_.push_back(g.at.Apply(g.box));
  for (const Candidate& hint : hints) {
    const Candidate* nearest = nullptr;
    float best = 0;
    // What it points at lies the way its plate points: below it, or to its right.
    const bool right = hint.object->visual == visual::kHintRight;
    const auto ahead = [&](const Candidate& c) {
      return right ? c.box.x >= hint.box.right() - 24 : c.box.y >= hint.box.bottom() - 24;
    };
    const bool any = std::any_of(candidates.begin(), candidates.end(), ahead);
    for (const Candidate& c : candidates) {
      if (any && !ahead(c)) continue;
      const float dx = std::max({0.0f, c.box.x - hint.box.right(), hint.box.x - c.box.right()});
      const float dy = std::max({0.0f, c.box.y - hint.box.bottom(), hint.box.y - c.box.bottom()});
      const float d = dx * dx + dy * dy;
      if (!nearest || d < best) nearest = &c, best = d;
    }
    if (!nearest) continue;
    // Its point goes where what it points at takes it, and the plate grows about the point as
    // far as its words need to be readable.
    const Placement& to = groups_[nearest->object];
    const Box& h = hint.box;
    const Point tip = right ? Point{h.right(), h.cy()} : Point{h.cx(), h.bottom()};
    const Point point = to.Apply(tip);
    float control = 0, text = 0;
    Smallest(*hint.object, control, text);
    const float s = screen.NeedScale(0, text);
    Placement at{point.x - tip.x * s, point.y - tip.y * s, s};
    // A plate grown or moved onto another group slides along what it points at until it is
    // clear: sideways over a control below it, up or down beside one to its right.
    // Each other thing of the canvas as it shows, grown controls and all.
    std::vector<Box> others;
    Box over;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
      // The boxes are where the nudge put them, and the group's placement takes them from there.
      const Placement& p = groups[root(i)].at;
      Box b = candidates[i].box;
      b.y += drop[i];
      if (screen.compact()) GrownExtent(*candidates[i].object, screen.unitPx() * p.s, b);
      if (&candidates[i] == nearest) over = p.Apply(b);
      else others.push_back(p.Apply(b));
    }
    const float gap = ScreenLayout::kMinGap / screen.unitPx();
    for (int pass = 0; pass < 4; ++pass) {
      const Box plate = at.Apply(h);
      const Point now = at.Apply(tip);
      bool slid = false;
      for (const Box& other : others) {
        if (!(plate.x < other.right() + gap && other.x < plate.right() + gap && plate.y < other.bottom() + gap &&
              other.y < plate.bottom() + gap))
          continue;
        float shift;
        if (right) shift = plate.cy() < other.cy() ? other.y - gap - plate.bottom() : other.bottom() + gap - plate.y;
        else shift = plate.cx() < other.cx() ? other.x - gap - plate.right() : other.right() + gap - plate.x;
        // The point stays over what it points at, the plate on the screen.
        const Box room = screen.safe();
        if (right) {
          shift = std::clamp(shift, over.y + gap - now.y, std::max(over.y + gap, over.bottom() - gap) - now.y);
          shift = std::clamp(shift, room.y - plate.y, std::max(room.y - plate.y, room.bottom() - plate.bottom()));
          at.dy += shift;
        } else {
          shift = std::clamp(shift, over.x + gap - now.x, std::max(over.x + gap, over.right() - gap) - now.x);
          shift = std::clamp(shift, room.x - plate.x, std::max(room.x - plate.x, room.right() - plate.right()));
          at.dx += shift;
        }
        slid = shift != 0;
        break;
      }
      if (!slid) break;
    }
    // Whole on the screen, however near its edge what it points at lies.
    const Box plate = at.Apply(h), room = screen.safe();
    if (plate.x < room.x + gap) at.dx += room.x + gap - plate.x;
    else if (plate.right() > room.right() - gap) at.dx -= std::min(plate.right() - room.right() + gap, plate.x - room.x - gap);
    if (plate.bottom() > room.bottom() - gap) at.dy -= plate.bottom() - room.bottom() + gap;
    // Clear of the tab bar as of any control: a plate pressed up against it first drops the
    // padding its words do not need, then moves down toward what it points at.
    const Box grown = at.Apply(HintPlate(ctx.painter, *hint.object, h));
    const float under = screen.barBottom() + gap - grown.y;
    if (under > 0 && !right) {
      const float spare = std::max(0.0f, h.h - HintWordsHeight(ctx.painter, *hint.object, h.w));
      const float trim = std::min(spare, under / at.s);
      if (trim > 0) hintTrim_[hint.object] = trim;
      at.dy += under - trim * at.s;
    } else if (under > 0) {
      at.dy += under;
    }
    groups_[hint.object] = at;
  }
}

ScreenLayout::Sheet SceneView::SheetFor(const ArtContext& ctx, const void* key, Box panel, float smallestControl,
                                        float smallestText) {
  if (!ctx.screen) return {};
  const ScreenLayout& screen = *ctx.screen;
  float& scroll = scroll_[key];
  const ScreenLayout::Sheet sheet =
      screen.PlaceSheet(panel, screen.NeedScale(smallestControl, smallestText, screen.SheetFit(panel)), scroll);
  scroll = sheet.scroll;
  sheets_.push_back({sheet.room, key, sheet.maxScroll});
  return sheet;
}

bool SceneView::ScrollTopmost(float units) {
  for (auto it = sheets_.rbegin(); it != sheets_.rend(); ++it) {
    if (!(it->maxScroll > 0) || !std::isfinite(units)) continue;
    float& scroll = scroll_[it->key];
    const float before = scroll;
    scroll = std::clamp(scroll + units, 0.0f, it->maxScroll);
    return scroll != before;
  }
  return false;
}

const HitTarget* SceneView::HitOf(const engine::GameObject* object) const {
  for (auto it = hits_.rbegin(); it != hits_.rend(); ++it)
    if (it->object == object) return &*it;
  return nullptr;
}

bool SceneView::ScrollAt(Point at, float units) {
  for (auto it = sheets_.rbegin(); it != sheets_.rend(); ++it) {
    if (!it->room.Contains(at)) continue;
    if (!(it->maxScroll > 0) || !std::isfinite(units)) return false;
    float& scroll = scroll_[it->key];
    scroll = std::clamp(scroll + units, 0.0f, it->maxScroll);
    return true;
  }
  return false;
}

void SceneView::DrawSelf(ArtContext& ctx, const engine::GameObject& object, std::optional<Box> box) {
  const Look* look = LookOf(object.visual);
  if (look && look->wholeCanvas) return look->art(ctx, object, Whole(ctx));
  if (object.GetComponent<engine::ParticleSystem>()) {
    const Box at = box.value_or(Box{object.position().x, kCanvasHeight - object.position().y, 0, 0});
    DrawParticles(ctx, object, at);
  }
  if (!box) return;
  if (look && look->art) return look->art(ctx, object, *box);
  DrawComponents(ctx, object, *box);
}

void SceneView::DrawComponents(ArtContext& ctx, const engine::GameObject& object, Box b) {
  const std::string& v = object.visual;
  if (IsSurface(v)) WidgetArt::Surface(ctx, object, b);
  else if (v == visual::kCard) WidgetArt::Card(ctx, b, WidgetArt::SurfaceFor(object));

  auto* text = object.GetComponent<engine::Text>();
  if (auto* button = object.GetComponent<engine::Button>()) {
    // The text is passed along as the button's caption; returning here keeps it from being drawn a
    // second time as a label. The toggle does the same.
    WidgetArt::Button(ctx, object, *button, text, b);
    return;
  }
  if (auto* toggle = object.GetComponent<engine::Toggle>()) {
    if (v == visual::kCheckbox) WidgetArt::Checkbox(ctx, object, *toggle, text, b);
    else WidgetArt::Toggle(ctx, object, *toggle, text, b);
    return;
  }
  // The first of slider, raw image and image wins. A surface's or card's Image is skipped, as its
  // face was painted above and would be covered. Text goes on top.
  if (auto* slider = object.GetComponent<engine::Slider>()) WidgetArt::Slider(ctx, object, *slider, b);
  else if (auto* raw = object.GetComponent<engine::RawImage>()) WidgetArt::RawImage(ctx, *raw, b);
  else if (auto* image = object.GetComponent<engine::Image>(); image && !IsSurface(v) && v != visual::kCard)
    WidgetArt::Image(ctx, object, *image, b);
  if (text) WidgetArt::Label(ctx, *text, b);
}

void SceneView::DrawParticles(ArtContext& ctx, const engine::GameObject& object, Box) {
  auto it = emitters_.find(&object);
  // An object that Advance has not yet met has no emitter, and nothing is drawn for it.
  if (it == emitters_.end()) return;
  const bool trail = object.visual == visual::kTrail;
  for (const Particle& q : it->second.particles) {
    // Runs from 0 to below 1: lives last at least 0.5 s, and Advance removes a particle once its
    // age reaches its life.
    const float t = q.age / q.life;
    // A trail burns out from the flame's yellow through orange to a cool smoke.
    const Rgba c = !trail ? Rgba{0xFF, 0xFF, 0xFF, 0xFF}
                   : t < 0.35f ? Mix(kFlameTip, kFlameCore, t / 0.35f)
                               : Mix(kFlameCore, Rgba{0x8A, 0x94, 0xB8, 0xFF}, (t - 0.35f) / 0.65f);
    // Smoke swells from 0.6 to 1.4 of its size as it thins out, while other particles shrink from
    // full size to 0.4.
    const float r = q.size * (trail ? 0.6f + t * 0.8f : 1 - t * 0.6f);
    ctx.painter.FillEllipse(q.at, r, r, Fade(c, (1 - t) * (trail ? 0.45f : 0.7f)));
  }
}

const HitTarget* SceneView::HitAt(Point p) const {
  // Blockers are not filtered out, so the caller may receive one and has to treat it as the end of
  // the search. Null means nothing lies under the point.
  for (auto it = hits_.rbegin(); it != hits_.rend(); ++it)
    if (it->box.Contains(p)) return &*it;
  return nullptr;
}

const HitTarget* SceneView::Named(std::string_view name) const {
  // Entries for plain scene objects carry no action and are passed over. If two actions share a
  // name, the one added later is found.
  for (auto it = hits_.rbegin(); it != hits_.rend(); ++it)
    if (it->action && it->name == name) return &*it;
  return nullptr;
}

// Gives the box after scales and effects, as recorded this frame. An object that was not drawn, is
// a ghost or has no component that takes hits yields nothing.
std::optional<Box> SceneView::DrawnBox(const engine::GameObject* object) const {
  for (auto it = hits_.rbegin(); it != hits_.rend(); ++it)
    if (it->object == object) return it->box;
  return std::nullopt;
}

}  // namespace longhaul::frontend
