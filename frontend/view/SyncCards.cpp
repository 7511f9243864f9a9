/*
 * Draws the dialogs for linking devices, typing a code or a server address, and settling a
 * conflict, all from a model that holds the texts and the actions. Each card calls Backdrop, draws
 * its captions and buttons in canvas units, and ends with Done. Backdrop may push a clip, a cut
 * and a placement that Done pops, so a card must not return between the two. The conflict card
 * calls Foot as well, after its scrolling rows and before its buttons.
 */
#include "frontend/view/SyncCards.h"

#include <algorithm>

#include "frontend/view/CardButton.h"
#include "frontend/view/PainterPalette.h"
#include "frontend/view/WidgetArt.h"

namespace longhaul::frontend {

namespace {

using namespace palette;

using namespace card;

// In the look of the save cards' buttons; greyed while a sync is under way.
void Button(ArtContext& ctx, SceneView& view, Box box, const std::string& caption, Rgba fill,
            const std::function<void()>& action) {
  CardButton{36, true}.Draw(ctx, view, box, caption, fill, action);
}

// The dim over the whole screen, and the card on it placed for the screen: on a phone scaled
// until its buttons are a finger tall, scrolling where that makes it taller than the room.
struct Placed {
  // Tells Done what is still pushed. All three stay false when there is no screen layout. Foot
  // clears scrolls once it has popped the cut, and footStrip then remembers that the clip is still
  // in force.
  bool placed = false, scrolls = false, footStrip = false;
  Box card;
  // Where buttons kept at the foot end, in the card's units: its bottom, or the room's.
  float footBottom = 0;
};

// The conflict card's buttons start this far above the foot's end and are 96 tall, which leaves 44
// units under them.
constexpr float kFoot = 140;

// `foot`: the card's last kFoot units stay at the room's foot while the rest scrolls under them.
Placed Backdrop(ArtContext& ctx, SceneView& view, Box card, const void* key, bool foot = false) {
  const Box all = ctx.screen ? ctx.screen->visible() : Box{0, 0, kCanvasWidth, kCanvasHeight};
  ctx.painter.FillRect(all, Rgba{0x0B, 0x10, 0x26, 0x80});
  view.AddBlocker(all, true);
  Placed placed;
  placed.card = card;
  placed.footBottom = card.bottom();
  if (ctx.screen) {
    // 92 is the height of the buttons on the link and typing cards and 26 the smallest caption
    // size on any card here. A smaller button or text added to a card would have to be reflected
    // in these.
    const ScreenLayout::Sheet sheet = view.SheetFor(ctx, key, card, 92, 26);
    placed.placed = true;
    placed.scrolls = sheet.scrolls;
    if (sheet.scrolls) {
      // Clip and cut are in the screen's canvas units, so they go on before the card's placement.
      ctx.painter.PushClip(sheet.room);
      Box rows = sheet.room;
      if (foot) {
        // The foot is measured in the card's units and the room in the screen's: at scale 1.5 the
        // rows lose 210 units. A room shorter than the foot leaves them none.
        rows.h = std::max(0.0f, rows.h - kFoot * sheet.at.s);
        // Takes the room's bottom back through the placement into the card's units: a bottom of
        // 1070 with dy 100 and scale 2 gives 485. Buttons placed from it stay put on the screen
        // while the card scrolls.
        placed.footBottom = (sheet.room.bottom() - sheet.at.dy) / sheet.at.s;
      }
      view.PushCut(rows);
    }
    view.PushPlacement(ctx, sheet.at);
  }
  WidgetArt::Card(ctx, card, kWhite, kPanelRadius);
  return placed;
}

// The foot's strip over what scrolled under it, hidden and out of reach; its buttons come next.
void Foot(ArtContext& ctx, SceneView& view, Placed& placed) {
  // A card that fits has its foot at its own bottom already and needs no strip.
  if (!placed.scrolls) return;
  // The cut ends above the foot, so it has to go before the buttons are added. Clearing scrolls
  // keeps Done from popping it a second time.
  view.PopCut();
  placed.scrolls = false;
  placed.footStrip = true;
  const Box strip{placed.card.x, placed.footBottom - kFoot, placed.card.w, kFoot};
  ctx.painter.FillRect(strip, kWhite);
  view.AddBlocker(strip);
}

void Done(ArtContext& ctx, SceneView& view, Placed placed) {
  if (!placed.placed) return;
  view.PopPlacement(ctx);
  if (placed.scrolls) view.PopCut();
  // The clip was pushed first, so it is popped last, whether or not Foot has already taken the cut
  // away.
  if (placed.scrolls || placed.footStrip) ctx.painter.PopClip();
}

// The code (or the server's address) being typed, in a field as large as the code is shown,
// with the way to claim it (or keep it).
void TypingCard(ArtContext& ctx, SceneView& view, const SyncCardModel& m) {
  Painter& p = ctx.painter;
  const Box card{430, (kCanvasHeight - 640) / 2, 1060, 640};
  // Only the address matters: it gives the card a key of its own that is the same in every frame.
  static const char kKey = 0;
  const Placed placed = Backdrop(ctx, view, card, &kKey);
  const bool server = m.typingServer;
  WidgetArt::Caption(ctx, server ? "Sync server" : "Enter a code", {card.x + 50, card.y + 34, card.w - 100, 72}, 52, kInk);
  WidgetArt::Caption(ctx,
                     server ? "Type the server's address, as http://192.168.1.20:8787" : "Type the code the other device shows",
                     {card.x + 60, card.y + 120, card.w - 120, 44}, 30, Fade(kInk, 0.7f), false);
  const Box field{card.x + 90, card.y + 180, card.w - 180, 150};
  p.FillRoundedRect(field, 24, kInset);
  // An address is long: it reads in a smaller size, and its end (where the typing is) shows.
  WidgetArt::Caption(ctx, m.typed + "|", {field.x + 24, field.y, field.w - 48, field.h}, server ? 44 : 104,
                     Darken(kResearch, 0.2f));
  if (!m.error.empty())
    WidgetArt::Caption(ctx, m.error, {card.x + 60, card.y + 346, card.w - 120, 50}, 28, Darken(kStop, 0.1f), false);
  const float by = card.bottom() - 140, w = 300;
  // Without any typed text the button gets no action, so an empty code or address can't be
  // submitted.
  Button(ctx, view, {card.x + 60, by, w, 92}, server ? "Save" : "Join", kGo, m.typed.empty() ? nullptr : m.submitCode);
  Button(ctx, view, {card.cx() - w / 2, by, w, 92}, server ? "Paste" : "Paste code", kResearch, m.pasteCode);
  Button(ctx, view, {card.right() - 60 - w, by, w, 92}, "Cancel", kQuiet, m.stopTyping);
  Done(ctx, view, placed);
}

void LinkCard(ArtContext& ctx, SceneView& view, const SyncCardModel& m) {
  Painter& p = ctx.painter;
  // Typing takes the place of the whole card, so the state and the shown code are not drawn
  // meanwhile.
  if (m.typing) return TypingCard(ctx, view, m);
  const bool code = !m.code.empty();
  const float h = code ? 820 : 600;
  // Centred on the canvas, but kept at least 16 units below the tab bar. On a canvas 1080 high the
  // card starts at 130 with a code and at 240 without.
  const Box card{430, std::max(kTabBarHeight + 16, (kCanvasHeight - h) / 2), 1060, h};
  static const char kKey = 0;
  const Placed placed = Backdrop(ctx, view, card, &kKey);
  // Moves down as rows are added, so an error lands below the code when there is one and directly
  // under the state when there is none.
  float y = card.y + 34;
  WidgetArt::Caption(ctx, "Sync between devices", {card.x + 50, y, card.w - 100, 72}, 52, kInk);
  y += 92;
  const Box state{card.x + 60, y, card.w - 120, 120};
  p.FillRoundedRect(state, 20, kInset);
  // The colour goes by how the status text begins, so rewording those statuses changes it without
  // any error. It follows the status even while the caption reads "Syncing...".
  const Rgba stateInk = m.status.rfind("Conflict", 0) == 0 || m.status.rfind("Not synced", 0) == 0 ? Darken(kStop, 0.1f)
                        : m.status.rfind("Offline", 0) == 0                                          ? Darken(kMoney, 0.35f)
                                                                                                     : kInk;
  WidgetArt::Caption(ctx, m.working ? "Syncing..." : m.status, {state.x + 30, state.y + 8, state.w - 60, 56}, 36, stateInk, true,
                     TextAlign::Left);
  const std::string where = (m.linked ? "This device is " + m.device + " on " : std::string("Server ")) + m.server;
  WidgetArt::Caption(ctx, where, {state.x + 30, state.y + 62, state.w - 60, 44}, 26, Fade(kInk, 0.65f), false, TextAlign::Left);
  y += 140;
  if (code) {
    WidgetArt::Caption(ctx, "Enter this code on the other device", {card.x + 60, y, card.w - 120, 44}, 30, Fade(kInk, 0.7f), false);
    y += 50;
    WidgetArt::Caption(ctx, m.code, {card.x + 60, y, card.w - 120, 150}, 128, Darken(kResearch, 0.2f));
    y += 150;
    WidgetArt::Caption(ctx, m.codeLeft, {card.x + 60, y, card.w - 120, 44}, 30, Fade(kInk, 0.7f), false);
    y += 60;
  }
  if (!m.error.empty()) {
    WidgetArt::Caption(ctx, m.error, {card.x + 60, y, card.w - 120, 60}, 28, Darken(kStop, 0.1f), false);
  }
  // Both rows of buttons are measured from the card's bottom, 34 units apart, so they sit the same
  // at either height.
  const float by = card.bottom() - 250, w = 440;
  const Box left{card.x + 70, by, w, 92}, right{card.right() - 70 - w, by, w, 92};
  // While a sync is under way, linking, syncing and entering a code lose their actions; the row
  // below keeps its own, so the card can still be closed.
  Button(ctx, view, left, "Link this device", kResearch, m.working ? nullptr : m.link);
  if (m.linked) {
    Button(ctx, view, right, "Sync now", kGo, m.working ? nullptr : m.syncNow);
  } else {
    Button(ctx, view, right, "Enter a code", kResearch, m.working ? nullptr : m.enterCode);
  }
  const float bottom = card.bottom() - 124;
  // Unlinking is offered only to a linked device, and changing the server only to one that isn't
  // linked and whose model supplies that action. Otherwise Close stands alone in the middle.
  if (m.linked) {
    Button(ctx, view, {card.x + 70, bottom, w, 92}, "Unlink", kStop, m.unlink);
    Button(ctx, view, {card.right() - 70 - w, bottom, w, 92}, "Close", kQuiet, m.close);
  } else if (m.changeServer) {
    Button(ctx, view, {card.x + 70, bottom, w, 92}, "Change server", kQuiet, m.changeServer);
    Button(ctx, view, {card.right() - 70 - w, bottom, w, 92}, "Close", kQuiet, m.close);
  } else {
    Button(ctx, view, {card.cx() - w / 2, bottom, w, 92}, "Close", kQuiet, m.close);
  }
  Done(ctx, view, placed);
}

void ConflictCard(ArtContext& ctx, SceneView& view, const SyncCardModel& m) {
  Painter& p = ctx.painter;
  const Box card{140, kTabBarHeight + 40, 1640, kCanvasHeight - kTabBarHeight - 80};
  static const char kKey = 0;
  Placed placed = Backdrop(ctx, view, card, &kKey, true);
  WidgetArt::Caption(ctx, "Both devices changed the game", {card.x + 50, card.y + 30, card.w - 100, 72}, 52, kInk);
  WidgetArt::Caption(ctx, "Choose the game to go on with. The other one is kept as a restore point.",
                     {card.x + 60, card.y + 104, card.w - 120, 44}, 30, Fade(kInk, 0.65f), false);
  // Two margins and the gap between the columns take 60 each: a card 1640 wide leaves 730 a
  // column.
  const float top = card.y + 176, colW = (card.w - 180) / 2;
  int column = 0;
  for (const SyncCardModel::Side* side : {&m.mine, &m.other}) {
    const float x = card.x + 60 + static_cast<float>(column++) * (colW + 60);
    // 100 units for the title and padding and 70 for each fact, so five facts make 450. The sides
    // are sized separately and may differ in height.
    const float rowsH = 70 * static_cast<float>(side->facts.size()) + 100;
    const Box inset{x, top, colW, rowsH};
    p.FillRoundedRect(inset, 22, kInset);
    WidgetArt::Caption(ctx, side->title, {inset.x + 30, inset.y + 16, inset.w - 60, 60}, 40, kInk, true, TextAlign::Left);
    float row = inset.y + 88;
    for (const auto& [name, value] : side->facts) {
      const Box r{inset.x + 30, row, inset.w - 60, 64};
      WidgetArt::Caption(ctx, name, r, 32, Fade(kInk, 0.7f), false, TextAlign::Left);
      // The money colour depends on the fact being named exactly "Money".
      WidgetArt::Caption(ctx, value, r, 36, name == "Money" ? Darken(kMoney, 0.25f) : kInk, true, TextAlign::Right);
      row += 70;
    }
  }
  // The choice stays in reach at the foot however the facts scroll.
  Foot(ctx, view, placed);
  // Starts again so that each button takes the x of its own column; both loops must go through the
  // sides in the same order.
  column = 0;
  for (const SyncCardModel::Side* side : {&m.mine, &m.other}) {
    const float x = card.x + 60 + static_cast<float>(column++) * (colW + 60);
    // The counter has already moved on, so 1 here means the first column, this device's game. The
    // button is 520 wide, hence the 260 that centres it.
    Button(ctx, view, {x + colW / 2 - 260, placed.footBottom - 140, 520, 96}, side->keepCaption,
           column == 1 ? kGo : kResearch, side->keep);
  }
  Done(ctx, view, placed);
}

}  // namespace

void SyncCards::Draw(ArtContext& ctx, SceneView& view, const SyncCardModel& model) {
  // With no card to show, nothing is drawn and no blocker is added, so the screen beneath stays
  // usable.
  switch (model.card) {
    case SyncCardModel::Card::None: return;
    case SyncCardModel::Card::Link: return LinkCard(ctx, view, model);
    case SyncCardModel::Card::Conflict: return ConflictCard(ctx, view, model);
  }
}

}  // namespace longhaul::frontend
