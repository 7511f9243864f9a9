#include "frontend/view/Chrome.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "engine/VisualKeys.h"
#include "frontend/view/PainterPalette.h"
#include "frontend/view/SpaceArt.h"
#include "frontend/view/WidgetArt.h"

namespace longhaul::frontend {

namespace {

using namespace palette;
constexpr float kPi = std::numbers::pi_v<float>;

// Whatever is neither Road nor Space counts as Clicker. The icon and the key digit in TabBar fall
// through the same way, so a new tab has to be added in all three places.
const char* TabName(Tab tab) { return tab == Tab::Road ? "Road" : tab == Tab::Space ? "Space" : "Clicker"; }

// Builds the icon from plain shapes around its centre c, reaching at most 18 units to either side,
// so it needs no image.
void TabIcon(Painter& p, Tab tab, Point c, Rgba color) {
  if (tab == Tab::Road) {
    p.FillRoundedRect({c.x - 18, c.y - 6, 36, 14}, 6, color);
    p.FillPolygon(std::array<Point, 4>{Point{c.x - 10, c.y - 6}, Point{c.x - 5, c.y - 15}, Point{c.x + 8, c.y - 15},
                                       Point{c.x + 12, c.y - 6}},
                  color);
    p.FillEllipse({c.x - 10, c.y + 9}, 5, 5, color);
    p.FillEllipse({c.x + 10, c.y + 9}, 5, 5, color);
  } else if (tab == Tab::Space) {
    p.FillPolygon(std::array<Point, 5>{Point{c.x - 14, c.y - 8}, Point{c.x + 6, c.y - 8}, Point{c.x + 18, c.y},
                                       Point{c.x + 6, c.y + 8}, Point{c.x - 14, c.y + 8}},
                  color);
    p.FillPolygon(std::array<Point, 3>{Point{c.x - 12, c.y - 8}, Point{c.x - 18, c.y - 17}, Point{c.x - 4, c.y - 8}}, color);
    p.FillPolygon(std::array<Point, 3>{Point{c.x - 12, c.y + 8}, Point{c.x - 18, c.y + 17}, Point{c.x - 4, c.y + 8}}, color);
  } else {
    p.FillEllipse(c, 15, 15, color);
    // The hole is painted, not cut out: its colour lies between the two ends of the bar's
    // gradient, so on an unselected tab it nearly matches what is behind it.
    p.FillEllipse(c, 9, 9, Rgba{0x2A, 0x31, 0x45, 0xFF});
    p.FillEllipse(c, 4, 4, color);
  }
}

}  // namespace

void Chrome::TabBar(ArtContext& ctx, SceneView& view, const engine::Scene& scene, const ChromeModel& model) {
  Painter& p = ctx.painter;
  // The bar spans the screen from its top edge; the tabs keep to its left end inside the safe
  // area and the money to its right end, both grown where the screen is small.
  const ScreenLayout* screen = ctx.screen;
  const Box bar = screen ? Box{screen->visible().x, screen->visible().y, screen->visible().w,
                               screen->barBottom() - screen->visible().y}
                         : Box{0, 0, kCanvasWidth, kTabBarHeight};
  p.FillShadow({bar.x, bar.bottom() - kTabBarHeight + 8, bar.w, kTabBarHeight}, 0, 24, Rgba{0x0B, 0x10, 0x26, 0x50});
  p.FillGradient(bar, 0, Rgba{0x2F, 0x37, 0x4F, 0xFF}, Rgba{0x23, 0x29, 0x3D, 0xFF});
  view.AddBlocker(bar);
  const Placement tabsAt = screen ? screen->Anchor({24, 14, 262 * 3 + 28, 68}, screen->barScale()) : Placement{};
  const bool compact = screen && screen->compact();
  view.PushPlacement(ctx, tabsAt);
  const Tab tabs[] = {Tab::Road, Tab::Space, Tab::Clicker};
  // A phone has no keys to show on the tabs: they are narrower without the caps.
  const float tabWidth = compact ? 204 : 262, tabStep = tabWidth + 14;
  float x = 24;
  for (Tab tab : tabs) {
    const bool on = tab == model.tab;
    const Box t{x, 14, tabWidth, 68};
    const bool hovered = !on && ctx.input.mouse && t.Contains(*ctx.input.mouse);
    p.FillRoundedRect(t, 34, on ? Rgba{0xFF, 0xFF, 0xFF, 0xFF} : Rgba{0xFF, 0xFF, 0xFF, hovered ? std::uint8_t{0x30} : std::uint8_t{0x14}});
    const Rgba ink = on ? kInk : Rgba{0xE4, 0xE8, 0xF2, 0xFF};
    TabIcon(p, tab, {t.x + 46, t.cy()}, on ? (tab == Tab::Road ? kGo : tab == Tab::Space ? kResearch : kTapTarget) : ink);
    WidgetArt::Caption(ctx, TabName(tab), {t.x + 76, t.y, t.w - (compact ? 84 : 126), t.h}, 36, ink, true, TextAlign::Left);
    if (!compact) {
      // The key that picks the tab, on a small cap.
      const Box cap{t.right() - 46, t.cy() - 15, 30, 30};
      p.FillRoundedRect(cap, 8, on ? Rgba{0x1F, 0x24, 0x30, 0x14} : Rgba{0xFF, 0xFF, 0xFF, 0x1A});
      WidgetArt::Caption(ctx, tab == Tab::Road ? "1" : tab == Tab::Space ? "2" : "3", cap, 20, Fade(ink, 0.7f));
    }
    if (model.selectTab) view.AddAction(t, [select = model.selectTab, tab] { select(tab); }, TabName(tab));
    x += tabStep;
  }
  view.PopPlacement(ctx);
  // The money, whichever tab is showing: the scene's money labels, in a gold pill.
  for (engine::GameObject* o : const_cast<engine::Scene&>(scene).Objects()) {
    if (o->visual != visual::kMoney || !o->activeInHierarchy()) continue;
    const auto box = CanvasBox(*o);
    auto* text = o->GetComponent<engine::Text>();
    if (!box || !text) continue;
    const ObjectFx fx = ctx.effects.Of(o);
    const float size = static_cast<float>(std::max(20, std::min(text->fontSize, 52)));
    const std::vector<RichLine> lines = ParseRichText(text->text, size);
    const TextLayout measured = LayoutRichText(p, lines, {0, 0, 10000, 64}, TextAlign::Left, kMoney, true);
    // The pill grows with the amount and keeps its right end under the gear.
    const float w = std::clamp(measured.width + 100, 180.0f, 460.0f);
    const Box pill{box->right() + 20 - w, 16, w, 64};
    const Placement at = screen ? screen->Anchor(*box, screen->barScale()) : Placement{};
    view.PushPlacement(ctx, at);
    view.AddObject(pill, o);
    p.PushTransform(pill.cx() * (1 - fx.scale), pill.cy() * (1 - fx.scale), fx.scale);
    p.FillRoundedRect(pill, 32, Rgba{0x14, 0x19, 0x2B, 0xFF});
    WidgetArt::Icon(ctx, visual::kIconCoin, {pill.x + 12, pill.y + 10, 44, 44}, kMoney);
    const TextLayout layout = LayoutRichText(p, lines, {pill.x + 66, pill.y + 4, pill.w - 84, pill.h - 8}, TextAlign::Left, kMoney, true);
    for (const PlacedRun& run : layout.runs) p.DrawText(run.baseline, run.text, run.style);
    p.PopTransform();
    view.PopPlacement(ctx);
  }
}

namespace {

int SettingsRowCount(const ChromeModel& model) {
  const bool fileRow = model.downloadSave && model.openSaveFile;
  return static_cast<int>(model.settings.size()) + 1 + (fileRow ? 1 : 0) + (model.hasRestorePoints ? 1 : 0) +
         (model.openSync ? 1 : 0);
}

// Between the rows and the panel's edges: the title above, the path line and the buttons below.
constexpr float kRowsTop = 110, kRowsBelow = 110 + 4 + 48;

// The step from row to row: on a phone a row, and each chip in it, is a finger tall.
// CSS px a unit of the panel's sheet: the scale the view gives it for its switches (52 units
// tall), as far as the screen's width allows.
float SheetPx(const ScreenLayout& screen, Box panel) {
  return screen.unitPx() * screen.NeedScale(52, 0, screen.SheetFit(panel));
}

// Between two rows: a finger's gap on a phone.
float SettingsRowGap(const ScreenLayout* screen, Box panel) {
  if (!screen || !screen->compact()) return 10;
  return std::max(10.0f, (ScreenLayout::kMinGap + 1) / SheetPx(*screen, panel));
}

float SettingsRowStep(const ScreenLayout* screen, Box panel) {
  if (!screen || !screen->compact()) return 76;
  // A chip sits 11 units inside its row above and below.
  return std::max(76.0f, 22 + ScreenLayout::kMinTouch / SheetPx(*screen, panel) + SettingsRowGap(screen, panel));
}

// The closest the rows may come under a mouse: their chips stay tall enough for their captions
// to be read (a line of the smallest text, and 36 units on a screen that shows them larger).
float SettingsMinStep(const ScreenLayout& screen, Box panel) {
  constexpr float kMinChip = 36, kLine = 1.25f;
  const float chip = std::max(kMinChip, ScreenLayout::kMinText * kLine / SheetPx(screen, panel));
  return std::min(SettingsRowStep(&screen, panel), 22 + chip + SettingsRowGap(&screen, panel));
}

// Past the last row, room for it to scroll clear of the buttons kept at the sheet's foot.
constexpr float kClearOfFoot = 40;

}  // namespace

float Chrome::SettingsGrowth(const ScreenLayout& screen, Box panel, const ChromeModel& model) {
  const float rows = static_cast<float>(SettingsRowCount(model));
  const float room = panel.h - kRowsTop - kRowsBelow;
  if (screen.compact()) return std::max(0.0f, SettingsRowStep(&screen, panel) * rows + kClearOfFoot - room);
  // A mouse's rows come closer together before the panel grows and scrolls.
  const float need = SettingsMinStep(screen, panel) * rows;
  return need > room ? need + kClearOfFoot - room : 0;
}

void Chrome::SettingsRows(ArtContext& ctx, SceneView& view, Box panel, const ChromeModel& model) {
  Painter& p = ctx.painter;
  const float left = panel.x + 60, width = panel.w - 120;
  float y = panel.y + kRowsTop;
  // The rows share the room between the title and the path line above the panel's buttons: at
  // most the full step, closer together when a front end adds a row of its own, never so close
  // that a chip's caption cannot be read (the panel grew for them then, and scrolls).
  const bool fileRow = model.downloadSave && model.openSaveFile;
  const int rows = SettingsRowCount(model);
  const float rowsRoom = panel.h - kRowsTop - kRowsBelow;
  const float fullStep = SettingsRowStep(ctx.screen, panel), count = static_cast<float>(rows);
  // Closer together, the last row still keeps clear of the foot, as a grown panel leaves it.
  // Drawn for no screen in particular there is no sheet to scroll: they share what there is.
  const float kRowStep = rowsRoom / count >= fullStep ? fullStep
                         : !ctx.screen ? rowsRoom / count
                                       : std::max(SettingsMinStep(*ctx.screen, panel), (rowsRoom - kClearOfFoot) / count);
  const float kRowHeight = kRowStep - SettingsRowGap(ctx.screen, panel);
  // The mouse where the rows are drawn, inside a sheet placed for the screen.
  const std::optional<Point> mouse = ctx.input.mouse ? std::optional<Point>(view.ToLocal(*ctx.input.mouse)) : std::nullopt;
  auto rowBox = [&] {
    const Box r{left, y, width, kRowHeight};
    const bool hovered = mouse && r.Contains(*mouse);
    p.FillRoundedRect(r, 20, hovered ? Rgba{0xE6, 0xEC, 0xF4, 0xFF} : Rgba{0xF1, 0xF4, 0xF8, 0xFF});
    return r;
  };
  auto name = [&](Box r, std::string_view text, float room) {
    WidgetArt::Caption(ctx, text, {r.x + 28, r.y, r.w - room - 28, r.h}, 32, kInk, true, TextAlign::Left);
  };
  auto chip = [&](Box r, float right, float w, const std::string& caption, Rgba fill, const std::function<void()>& act) {
    const Box c{right - w, r.y + 11, w, r.h - 22};
    const bool hovered = act && mouse && c.Contains(*mouse);
    p.FillRoundedRect(c, c.h / 2, hovered ? Lighten(fill, 0.12f) : fill);
    WidgetArt::Caption(ctx, caption, c, 28, WidgetArt::TextOn(fill));
    return c;
  };
  auto switchRow = [&](std::string_view text, bool on, const std::function<void()>& act) {
    const Box r = rowBox();
    name(r, text, 150);
    const Box track{r.right() - 120, r.cy() - 20, 92, 40};
    p.FillRoundedRect(track, 20, on ? kGo : Rgba{0xC9, 0xD0, 0xDA, 0xFF});
    const float kx = on ? track.right() - 20 : track.x + 20;
    p.FillEllipse({kx, track.cy()}, 16, 16, Rgba{0xFF, 0xFF, 0xFF, 0xFF});
    if (act) view.AddAction(r, act, std::string(text));
    y += kRowStep;
  };
  auto chipRow = [&](std::string_view text, const std::string& value, const std::function<void()>& act) {
    const Box r = rowBox();
    // Room on either side of the longest value ("Engineering"), not a pill it fills edge to edge.
    const float w = std::max(200.0f, p.TextWidth(value, TextStyle{28, kInk, true}) + 64);
    name(r, text, w + 40);
    chip(r, r.right() - 22, w, value, kResearch, nullptr);
    if (act) view.AddAction(r, act, std::string(text));
    y += kRowStep;
  };
  for (const SettingsRowModel& row : model.settings) {
    if (row.isSwitch) switchRow(row.caption, row.on, row.act);
    else chipRow(row.caption, row.value, row.act);
  }
  {
    // Two actions in one row: each chip is its own target.
    const Box r = rowBox();
    name(r, "Save as text", 440);
    const Box paste = chip(r, r.right() - 22, 196, "Paste save", kResearch, model.pasteSave);
    const Box copy = chip(r, paste.x - 14, 196, "Copy save", kResearch, model.copySave);
    if (model.copySave) view.AddAction(copy, model.copySave, "Copy save");
    if (model.pasteSave) view.AddAction(paste, model.pasteSave, "Paste save");
    y += kRowStep;
  }
  if (fileRow) {
    const Box r = rowBox();
    name(r, "Save as a file", 560);
    const Box open = chip(r, r.right() - 22, 262, "Open save file", kResearch, model.openSaveFile);
    const Box download = chip(r, open.x - 14, 262, "Download save", kResearch, model.downloadSave);
    view.AddAction(download, model.downloadSave, "Download save");
    view.AddAction(open, model.openSaveFile, "Open save file");
    y += kRowStep;
  }
  if (model.hasRestorePoints) chipRow("Restore points", "Show", model.openRestorePoints);
  if (model.openSync) {
    const Box r = rowBox();
    name(r, "Sync between devices", 240);
    WidgetArt::Caption(ctx, model.syncStatus, {r.x + 420, r.y, r.w - 420 - 240, r.h}, 24, Fade(kInk, 0.7f), false,
                       TextAlign::Right);
    chip(r, r.right() - 22, 200, "Open", kResearch, nullptr);
    view.AddAction(r, model.openSync, "Sync between devices");
    y += kRowStep;
  }
  const Box path{left, y, width, 48};
  WidgetArt::Caption(ctx, "Saves in " + model.dataFolder, path, 24, Fade(kInk, 0.65f), false, TextAlign::Left);
}

Placement Chrome::DebugReadoutAt(const ScreenLayout* screen, Box& box) {
  // In the tab bar, between the tabs and the money, where it covers nothing of the game.
  box = {880, 22, 500, 52};
  if (!screen) return {};
  // Where the grown tabs and money leave it no room in the bar (a phone), it hangs just below
  // the bar at the top of the safe area, readable, as a group of the interface would.
  const float s = screen->NeedScale(0, 24);
  const Box tabBox{24, 14, (screen->compact() ? 204.0f : 262.0f) * 3 + 28, 68}, moneyBox{1350, 16, 460, 64};
  const float tabs = screen->Anchor(tabBox, screen->barScale()).Apply(tabBox).right();
  const float money = screen->Anchor(moneyBox, screen->barScale()).Apply(moneyBox).x;
  Placement at = screen->Anchor(box, s);
  const Box placed = at.Apply(box);
  if (placed.x < tabs + 8 || placed.right() > money - 8) {
    box = {box.x, kTabBarHeight + 12, box.w, box.h};
    at = screen->Anchor(box, s);
  }
  return at;
}

void Chrome::DebugReadout(ArtContext& ctx, Box panel, const ChromeModel& model) {
  char line[96];
  std::snprintf(line, sizeof line, "update %.2f ms   draw %.2f ms   %.0f fps", static_cast<double>(model.updateMs),
                static_cast<double>(model.drawMs), static_cast<double>(model.fps));
  (void)panel;
  Box r;
  const Placement at = DebugReadoutAt(ctx.screen, r);
  ctx.painter.PushTransform(at.dx, at.dy, at.s);
  ctx.painter.FillRoundedRect(r, 14, Rgba{0x00, 0x00, 0x00, 0xC0});
  WidgetArt::Caption(ctx, line, {r.x + 16, r.y, r.w - 32, r.h}, 24, Rgba{0x9C, 0xFF, 0xB0, 0xFF}, false, TextAlign::Left);
  ctx.painter.PopTransform();
}

void Chrome::Notice(ArtContext& ctx, const ChromeModel& model) {
  const float shown = std::max(kNoticeSeconds, model.noticeSeconds);
  if (model.notice.empty() || model.noticeAge > shown || model.noticeHeld) return;
  Painter& p = ctx.painter;
  const float t = model.noticeAge;
  const float in = std::min(1.0f, t / 0.18f), out = std::clamp((shown - t) / 0.3f, 0.0f, 1.0f);
  const float a = std::min(in, out);
  const TextStyle style{34, {}, true};
  const float w = std::min(p.TextWidth(model.notice, style) + 120, kNoticeMaxWidth);
  // Bottom centre, between the pedals and left of the garage's toggle: no card, pedal or title
  // lives there on any tab.
  const Box pill{kCanvasWidth / 2 - w / 2, kNoticeTop + (1 - in) * 6, w, 68};
  const ScreenLayout* screen = ctx.screen;
  const Placement at = screen ? screen->Anchor({pill.x, kNoticeTop, pill.w, pill.h}, screen->NeedScale(0, 34)) : Placement{};
  p.PushTransform(at.dx, at.dy, at.s);
  p.PushOpacity(a);
  p.FillShadow({pill.x, pill.y + 6, pill.w, pill.h}, 34, 20, Rgba{0, 0, 0, 0x40});
  p.FillRoundedRect(pill, 34, model.noticeIsError ? kStop : Rgba{0x1F, 0x24, 0x30, 0xF0});
  const Point c{pill.x + 40, pill.cy()};
  if (model.noticeIsError) {
    p.FillEllipse(c, 14, 14, Rgba{0xFF, 0xFF, 0xFF, 0xFF});
    p.FillRect({c.x - 2.5f, c.y - 8, 5, 10}, kStop);
    p.FillRect({c.x - 2.5f, c.y + 4, 5, 5}, kStop);
  } else {
    p.FillEllipse(c, 14, 14, kGo);
    p.FillPolygon(std::array<Point, 6>{Point{c.x - 7, c.y}, Point{c.x - 2, c.y + 5}, Point{c.x + 7, c.y - 5},
                                       Point{c.x + 5, c.y - 7}, Point{c.x - 2, c.y + 1}, Point{c.x - 5, c.y - 2}},
                  Rgba{0xFF, 0xFF, 0xFF, 0xFF});
  }
  WidgetArt::Caption(ctx, model.notice, {pill.x + 64, pill.y, pill.w - 84, pill.h}, 34, Rgba{0xFF, 0xFF, 0xFF, 0xFF});
  p.PopOpacity();
  p.PopTransform();
}

void Chrome::Tooltip(ArtContext& ctx, Point at, const std::vector<std::string>& lines) {
  if (lines.empty()) return;
  Painter& p = ctx.painter;
  constexpr float kSize = 28, kLine = 38, kPad = 22;
  float w = 0;
  for (std::size_t i = 0; i < lines.size(); ++i)
    w = std::max(w, p.TextWidth(lines[i], TextStyle{kSize, {}, i == 0}));
  w += 2 * kPad;
  const float h = kLine * static_cast<float>(lines.size()) + 2 * kPad - 8;
  // Above the pointer, where a finger does not cover it; below when there is no room.
  const Box room = ctx.screen ? ctx.screen->safe() : Box{0, 0, kCanvasWidth, kCanvasHeight};
  float x = std::clamp(at.x - w / 2, room.x + 12, std::max(room.x + 12, room.right() - 12 - w));
  float y = at.y - 36 - h;
  if (y < room.y + 12) y = at.y + 48;
  y = std::clamp(y, room.y + 12, std::max(room.y + 12, room.bottom() - 12 - h));
  const Box card{x, y, w, h};
  p.FillShadow({card.x, card.y + 6, card.w, card.h}, 16, 18, Rgba{0, 0, 0, 0x48});
  p.FillRoundedRect(card, 16, Rgba{0x1F, 0x24, 0x30, 0xF2});
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Box line{card.x + kPad, card.y + kPad - 4 + kLine * static_cast<float>(i), card.w - 2 * kPad, kLine};
    WidgetArt::Caption(ctx, lines[i], line, kSize, i == 0 ? Rgba{0xFF, 0xFF, 0xFF, 0xFF} : kMoney, i == 0, TextAlign::Left);
  }
}

void Chrome::HouseAd(ArtContext& ctx, SceneView& view, const ChromeModel& model) {
  if (!model.adShowing) return;
  Painter& p = ctx.painter;
  const Box all = ctx.screen ? ctx.screen->visible() : Box{0, 0, kCanvasWidth, kCanvasHeight};
  p.FillRect(all, Rgba{0x0B, 0x10, 0x26, 0xC8});
  view.AddBlocker(all);
  const Box card{360, 150, 1200, 780};
  // A sheet of its own on a small screen: its button a finger wide, its label readable.
  static const char kAdSheet = 0;
  const Placement at = ctx.screen ? view.SheetFor(ctx, &kAdSheet, card, 84, 26).at : Placement{};
  view.PushPlacement(ctx, at);
  p.FillShadow({card.x, card.y + 14, card.w, card.h}, 36, 40, Rgba{0, 0, 0, 0x60});
  p.FillRoundedRect(card, 36, Rgba{0xFF, 0xFF, 0xFF, 0xFF});
  // The picture: the ship over a star field, or the car on a sunny road.
  const Box art{card.x + 24, card.y + 24, card.w - 48, 440};
  p.PushClip(art);
  if (model.adCreative % 2 == 0) {
    SpaceArt::Background(ctx, art);
    p.FillEllipse({art.right() - 200, art.y + 150}, 110, 110, Rgba{0x6C, 0x5C, 0xE7, 0xFF});
    p.FillEllipse({art.right() - 230, art.y + 120}, 60, 55, Rgba{0x8C, 0x7E, 0xF0, 0xFF});
    const float t = static_cast<float>(ctx.time);
    const Box ship{art.x + 300 + std::sin(t * 1.5f) * 20, art.y + 150, 300, 140};
    for (int i = 0; i < 3; ++i) {
      const float fy = ship.y + ship.h * (0.3f + 0.2f * static_cast<float>(i));
      const float len = 120 + 30 * std::sin(t * 20 + static_cast<float>(i));
      p.FillPolygon(std::array<Point, 3>{Point{ship.x + 30, fy - 14}, Point{ship.x + 30 - len, fy}, Point{ship.x + 30, fy + 14}},
                    kFlameCore);
      p.FillPolygon(std::array<Point, 3>{Point{ship.x + 30, fy - 7}, Point{ship.x + 30 - len * 0.6f, fy}, Point{ship.x + 30, fy + 7}},
                    kFlameTip);
    }
    SpaceArt::ShipBody(ctx, {ship.x + 20, ship.y, ship.w, ship.h}, Rgba{0xF2, 0xF5, 0xFA, 0xFF});
  } else {
    p.FillGradient(art, 0, kSkyTop, kSkyHorizon);
    p.FillEllipse({art.right() - 180, art.y + 110}, 70, 70, Rgba{0xFF, 0xE8, 0x8A, 0xFF});
    std::vector<Point> hill{{art.x, art.bottom()}};
    for (float x = 0; x <= art.w; x += 30) hill.push_back({art.x + x, art.y + 260 + 40 * std::sin(x / 160)});
    hill.push_back({art.right(), art.bottom()});
    p.FillPolygon(hill, kHillMid);
    p.FillRect({art.x, art.bottom() - 110, art.w, 110}, kRoad);
    for (int i = 0; i < 8; ++i)
      p.FillRect({art.x + static_cast<float>(i) * 150 - std::fmod(static_cast<float>(ctx.time) * 300, 150.0f), art.bottom() - 60, 80, 10},
                 kLaneMark);
    p.FillRoundedRect({art.cx() - 160, art.bottom() - 200, 320, 90}, 30, kStop);
    p.FillRoundedRect({art.cx() - 90, art.bottom() - 250, 170, 70}, 26, kStop);
    p.FillEllipse({art.cx() - 100, art.bottom() - 110}, 34, 34, Rgba{0x22, 0x25, 0x2B, 0xFF});
    p.FillEllipse({art.cx() + 100, art.bottom() - 110}, 34, 34, Rgba{0x22, 0x25, 0x2B, 0xFF});
  }
  p.PopClip();
  const char* headline = model.adCreative % 2 == 0 ? "The stars are waiting" : "The open road calls";
  const char* line = model.adCreative % 2 == 0 ? "Split your thrust between speed and science in the Space tab."
                                               : "Upgrade the engine in the garage and drive further every day.";
  WidgetArt::Caption(ctx, headline, {card.x + 60, card.y + 480, card.w - 120, 80}, 56, kInk);
  WidgetArt::Caption(ctx, line, {card.x + 60, card.y + 560, card.w - 120, 50}, 32, Fade(kInk, 0.7f), false);
  if (model.clickAd) view.AddAction(art, model.clickAd);
  // The countdown, then the close button.
  const Box close{card.cx() - 200, card.bottom() - 130, 400, 92};
  if (model.adSecondsLeft > 0) {
    const float frac = model.adSecondsLeft / 5.0f;
    const Point c{card.right() - 70, card.y + 70};
    p.FillEllipse(c, 40, 40, Rgba{0x1F, 0x24, 0x30, 0xD0});
    p.StrokeArc(c, 34, 8, kPi / 2, kPi / 2 + 2 * kPi * frac, kMoney);
    WidgetArt::Caption(ctx, std::to_string(static_cast<int>(std::ceil(model.adSecondsLeft))), {c.x - 30, c.y - 30, 60, 60}, 34,
                       Rgba{0xFF, 0xFF, 0xFF, 0xFF});
  }
  const bool done = model.adSecondsLeft <= 0;
  p.FillRoundedRect({close.x, close.y + 8, close.w, close.h - 8}, 40, done ? Darken(kGo, 0.25f) : Rgba{0xB8, 0xBF, 0xC9, 0xFF});
  p.FillRoundedRect({close.x, close.y, close.w, close.h - 8}, 40, done ? kGo : Rgba{0xD5, 0xDB, 0xE3, 0xFF});
  WidgetArt::Caption(ctx, done ? "Collect reward" : "Skip advert", {close.x, close.y, close.w, close.h - 8}, 36,
                     done ? Rgba{0xFF, 0xFF, 0xFF, 0xFF} : kInk);
  if (model.closeAd) view.AddAction(close, model.closeAd);
  // On a plate of its own: the picture behind it is a bright sky as often as a dark night.
  constexpr float kLabelSize = 22;
  const float labelWidth = p.TextWidth("House advert", TextStyle{kLabelSize, Rgba{0xFF, 0xFF, 0xFF, 0xFF}, true}) + 32;
  const Box label{card.x + 36, card.y + 36, labelWidth, 40};
  p.FillRoundedRect(label, label.h / 2, kTextPlate);
  WidgetArt::Caption(ctx, "House advert", label, kLabelSize, Rgba{0xFF, 0xFF, 0xFF, 0xFF});
  view.PopPlacement(ctx);
}

}  // namespace longhaul::frontend
