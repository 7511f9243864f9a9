#include "frontend/view/SaveCards.h"

#include <algorithm>

#include "frontend/view/CardButton.h"
#include "frontend/view/PainterPalette.h"
#include "frontend/view/WidgetArt.h"

namespace longhaul::frontend {

namespace {

using namespace palette;

using namespace card;

// The save cards' buttons, drawn as live whatever they hold.
void Button(ArtContext& ctx, SceneView& view, Box box, const std::string& caption, Rgba fill,
            const std::function<void()>& action) {
  CardButton{38, false}.Draw(ctx, view, box, caption, fill, action);
}

// A card placed for the screen: a sheet that scrolls where it is taller than the room, its
// buttons kept at the room's foot.
struct Opened {
  ScreenLayout::Sheet sheet;
  bool placed = false;
  Box card;
  // Where the foot's buttons end, in the card's units: its bottom, or the room's.
  float footBottom = 0;
};

constexpr float kFoot = 140;

// The dim over everything and the card on it; what is under them cannot be touched.
Opened Backdrop(ArtContext& ctx, SceneView& view, Box card, const void* key, float smallestControl) {
  Painter& p = ctx.painter;
  const Box all = ctx.screen ? ctx.screen->visible() : Box{0, 0, kCanvasWidth, kCanvasHeight};
  p.FillRect(all, Rgba{0x0B, 0x10, 0x26, 0x80});
  view.AddBlocker(all, true);
  Opened o;
  o.card = card;
  o.footBottom = card.bottom();
  if (ctx.screen) {
    o.sheet = view.SheetFor(ctx, key, card, smallestControl, 26);
    o.placed = true;
    if (o.sheet.scrolls) {
      p.PushClip(o.sheet.room);
      Box rows = o.sheet.room;
      rows.h = std::max(0.0f, rows.h - kFoot * o.sheet.at.s);
      view.PushCut(rows);
      o.footBottom = (o.sheet.room.bottom() - o.sheet.at.dy) / o.sheet.at.s;
    }
    view.PushPlacement(ctx, o.sheet.at);
  }
  WidgetArt::Card(ctx, card, kWhite, kPanelRadius);
  return o;
}

// Where the buttons go: over what scrolled under them, hidden and out of reach behind a strip.
void Foot(ArtContext& ctx, SceneView& view, const Opened& o) {
  if (!o.sheet.scrolls) return;
  view.PopCut();
  const Box strip{o.card.x, o.footBottom - kFoot, o.card.w, kFoot};
  ctx.painter.FillRect(strip, kWhite);
  view.AddBlocker(strip);
}

void Close(ArtContext& ctx, SceneView& view, const Opened& o) {
  if (!o.placed) return;
  view.PopPlacement(ctx);
  if (o.sheet.scrolls) ctx.painter.PopClip();
}

void Question(ArtContext& ctx, SceneView& view, const SaveCardsModel& model) {
  Painter& p = ctx.painter;
  const bool refused = model.card == SaveCardsModel::Card::Refused;
  const float factsHeight = model.facts.empty() ? 0 : 64 * static_cast<float>(model.facts.size()) + 24;
  const float h = std::clamp(150 + factsHeight + (model.message.empty() ? 0 : 120) + 140, 420.0f, 860.0f);
  const Box card{460, std::max(kTabBarHeight + 16, (kCanvasHeight - h) / 2), 1000, h};
  static const char kKey = 0;
  const Opened opened = Backdrop(ctx, view, card, &kKey, 92);
  float y = card.y + 36;
  WidgetArt::Caption(ctx, model.title, {card.x + 50, y, card.w - 100, 80}, 48, kInk);
  y += 100;
  if (!model.facts.empty()) {
    const Box inset{card.x + 60, y, card.w - 120, factsHeight};
    p.FillRoundedRect(inset, 20, kInset);
    float row = inset.y + 12;
    for (const auto& [name, value] : model.facts) {
      const Box r{inset.x + 32, row, inset.w - 64, 64};
      WidgetArt::Caption(ctx, name, r, 34, Fade(kInk, 0.7f), false, TextAlign::Left);
      // The value has the row beside its name, and shrinks into it when long ("road trip,
      // clicker and car upgrades"), rather than being written over the name.
      const float nameWidth = p.TextWidth(name, TextStyle{34, kInk, false}) + 24;
      const Box valueBox{r.x + nameWidth, r.y, std::max(1.0f, r.w - nameWidth), r.h};
      WidgetArt::Caption(ctx, value, valueBox, 38, name == "Money" ? Darken(kMoney, 0.25f) : kInk, true, TextAlign::Right);
      row += 64;
    }
    y += factsHeight + 20;
  }
  if (!model.message.empty()) {
    WidgetArt::Caption(ctx, model.message, {card.x + 60, y, card.w - 120, 100}, refused ? 34 : 30,
                       Fade(kInk, refused ? 0.9f : 0.65f), false);
  }
  Foot(ctx, view, opened);
  const float by = opened.footBottom - 130;
  if (refused) {
    Button(ctx, view, {card.cx() - 200, by, 400, 92}, model.cancelCaption.empty() ? "OK" : model.cancelCaption, kQuiet,
           model.cancel);
  } else {
    Button(ctx, view, {card.x + 60, by, 420, 92}, model.confirmCaption, kStop, model.confirm);
    Button(ctx, view, {card.right() - 480, by, 420, 92}, model.cancelCaption.empty() ? "Cancel" : model.cancelCaption,
           kQuiet, model.cancel);
  }
  Close(ctx, view, opened);
}

void RestoreList(ArtContext& ctx, SceneView& view, const SaveCardsModel& model) {
  Painter& p = ctx.painter;
  // As tall as its rows, never taller than the canvas below the tab bar.
  // On a phone each row is a finger tall, and the card a sheet that scrolls.
  const float rows = static_cast<float>(std::max<std::size_t>(model.points.size(), 4));
  float rowH = 54, step = 60;
  if (ctx.screen && ctx.screen->compact()) {
    // The scale the sheet takes for its close button, as Backdrop asks for it below.
    const float px = ctx.screen->unitPx() * ctx.screen->NeedScale(92, 26, ctx.screen->SheetFit({140, 0, 1640, 1}));
    rowH = std::max(rowH, ScreenLayout::kMinTouch / px);
    step = rowH + std::max(6.0f, ScreenLayout::kMinGap / px);
  }
  float h = 204 + step * rows + 150;
  if (!(ctx.screen && ctx.screen->compact())) h = std::min(kCanvasHeight - kTabBarHeight - 40, h);
  const Box card{140, std::max(kTabBarHeight + 16, kTabBarHeight + 16 + (kCanvasHeight - kTabBarHeight - 40 - h) / 2), 1640, h};
  static const char kKey = 0;
  const Opened opened = Backdrop(ctx, view, card, &kKey, 92);
  WidgetArt::Caption(ctx, "Restore points", {card.x + 50, card.y + 28, card.w - 100, 72}, 56, kInk);
  WidgetArt::Caption(ctx, "A copy of the whole game is kept before every reset, prestige, leap, import and restore. The newest ten stay.",
                     {card.x + 60, card.y + 100, card.w - 120, 44}, 26, Fade(kInk, 0.6f), false);
  const float left = card.x + 60, width = card.w - 120;
  // Columns: when, before what, money, road and ship distance, clicker level, and the button.
  const float cWhen = left + 28, cWhy = left + 330, cMoney = left + 500, cRoad = left + 680, cShip = left + 880,
              cLevel = left + 1085, cButton = left + width - 200;
  float y = card.y + 160;
  auto header = [&](float x, float w, const char* text, TextAlign align) {
    WidgetArt::Caption(ctx, text, {x, y, w, 40}, 26, Fade(kInk, 0.55f), true, align);
  };
  if (!model.points.empty()) {
    header(cWhen, 300, "Kept at", TextAlign::Left);
    header(cWhy, 200, "Before", TextAlign::Left);
    header(cMoney, 190, "Money", TextAlign::Right);
    header(cRoad, 190, "Road", TextAlign::Right);
    header(cShip, 190, "Ship", TextAlign::Right);
    header(cLevel, 215, "Clicker rank", TextAlign::Right);
  }
  y += 44;
  if (!model.listError.empty() || model.points.empty()) {
    const std::string text = !model.listError.empty()
                                 ? "The restore points cannot be read: " + model.listError
                                 : "No restore points yet. One is kept before every reset, prestige, leap and import.";
    WidgetArt::Caption(ctx, text, {left, y + 20, width, 200}, 34, Fade(kInk, 0.7f), false);
  }
  int index = 0;
  for (const SaveCardsModel::Point& point : model.points) {
    ++index;
    const Box r{left, y, width, rowH};
    const bool hovered = point.readable && CardHovered(ctx, view, r);
    p.FillRoundedRect(r, 18, hovered ? Rgba{0xE6, 0xEC, 0xF4, 0xFF} : kInset);
    const Rgba ink = point.readable ? kInk : kDisabled;
    WidgetArt::Caption(ctx, point.time, {cWhen, r.y, 320, r.h}, 28, ink, true, TextAlign::Left);
    WidgetArt::Caption(ctx, point.reason, {cWhy, r.y, 200, r.h}, 28, ink, false, TextAlign::Left);
    if (point.readable) {
      WidgetArt::Caption(ctx, point.money, {cMoney, r.y, 190, r.h}, 28, Darken(kMoney, 0.25f), true, TextAlign::Right);
      WidgetArt::Caption(ctx, point.distance, {cRoad, r.y, 190, r.h}, 28, ink, false, TextAlign::Right);
      WidgetArt::Caption(ctx, point.ship, {cShip, r.y, 190, r.h}, 28, ink, false, TextAlign::Right);
      if (!point.level.empty())
        WidgetArt::Caption(ctx, point.level, {cLevel, r.y, 215, r.h}, 24, ink, false, TextAlign::Right);
      const Box chip{cButton, r.y + 8, 172, r.h - 16};
      p.FillRoundedRect(chip, chip.h / 2, hovered ? Lighten(kResearch, 0.12f) : kResearch);
      WidgetArt::Caption(ctx, "Restore", chip, 26, kWhite);
      if (point.choose) view.AddAction(r, point.choose, "Restore point " + std::to_string(index));
    } else {
      WidgetArt::Caption(ctx, "damaged, cannot be restored", {cMoney, r.y, cButton + 172 - cMoney, r.h}, 26, kDisabled, false,
                         TextAlign::Right);
    }
    y += step;
  }
  Foot(ctx, view, opened);
  Button(ctx, view, {card.cx() - 200, opened.footBottom - 122, 400, 92}, "Close", kQuiet, model.cancel);
  Close(ctx, view, opened);
}

}  // namespace

// Question and Refused share one layout, which reads the card value again to tell them apart. None
// returns before the backdrop, so the scene stays undimmed and unblocked.
void SaveCards::Draw(ArtContext& ctx, SceneView& view, const SaveCardsModel& model) {
  switch (model.card) {
    case SaveCardsModel::Card::None: return;
    case SaveCardsModel::Card::Question:
    case SaveCardsModel::Card::Refused: return Question(ctx, view, model);
    case SaveCardsModel::Card::RestoreList: return RestoreList(ctx, view, model);
  }
}

}  // namespace longhaul::frontend
