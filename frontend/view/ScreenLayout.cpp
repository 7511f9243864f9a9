#include "frontend/view/ScreenLayout.h"

#include <algorithm>
#include <cmath>

#include "frontend/view/ArtContext.h"

namespace longhaul::frontend {

namespace {

float Sane(float v, float fallback) { return std::isfinite(v) && v > 0 ? v : fallback; }
float Inset(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 400.0f) : 0.0f; }

// The gap a group keeps from the safe area's edge when it has to be pushed back inside.
constexpr float kEdgeGap = 12;

}  // namespace

ScreenLayout::ScreenLayout(const ScreenMetrics& given) : metrics_(given) {
  metrics_.width = std::clamp(Sane(given.width, kCanvasWidth), 64.0f, 16384.0f);
  metrics_.height = std::clamp(Sane(given.height, kCanvasHeight), 64.0f, 16384.0f);
  metrics_.pixelRatio = std::clamp(Sane(given.pixelRatio, 1), 0.25f, 8.0f);
  metrics_.safe = {Inset(given.safe.left), Inset(given.safe.top), Inset(given.safe.right), Inset(given.safe.bottom)};
  // Insets that would leave no room at all are a platform's mistake: half the screen at most.
  metrics_.safe.left = std::min(metrics_.safe.left, metrics_.width / 4);
  metrics_.safe.right = std::min(metrics_.safe.right, metrics_.width / 4);
  metrics_.safe.top = std::min(metrics_.safe.top, metrics_.height / 4);
  metrics_.safe.bottom = std::min(metrics_.safe.bottom, metrics_.height / 4);

  compact_ = std::min(metrics_.width, metrics_.height) < kCompactShortSide;
  unitPx_ = std::min(metrics_.width / kCanvasWidth, metrics_.height / kCanvasHeight);
  const float w = metrics_.width / unitPx_, h = metrics_.height / unitPx_;
  visible_ = {(kCanvasWidth - w) / 2, (kCanvasHeight - h) / 2, w, h};
  const Insets& in = metrics_.safe;
  safe_ = {visible_.x + in.left / unitPx_, visible_.y + in.top / unitPx_,
           visible_.w - (in.left + in.right) / unitPx_, visible_.h - (in.top + in.bottom) / unitPx_};
  // The tabs are 68 units tall and their key caps' digits 20.
  barScale_ = NeedScale(68, 20, std::min(kMaxScale, safe_.h / (kTabBar * 4)));
}

float ScreenLayout::NeedScale(float smallestControl, float smallestText, float fit) const {
  float need = 1;
  if (compact_ && smallestControl > 0) need = std::max(need, kMinTouch / (smallestControl * unitPx_));
  if (smallestText > 0) need = std::max(need, kMinText / (smallestText * unitPx_));
  return std::clamp(need, 1.0f, std::max(1.0f, std::min(fit, kMaxScale)));
}

float ScreenLayout::FitScale(Box box) const {
  const float roomW = safe_.w - 2 * kEdgeGap, roomH = safe_.bottom() - barBottom() - 2 * kEdgeGap;
  if (!(box.w > 0) || !(box.h > 0)) return kMaxScale;
  return std::max(0.25f, std::min(roomW / box.w, roomH / box.h));
}

Placement ScreenLayout::Anchor(Box box, float s) const {
  if (box.bottom() > kTabBar) s = std::min(s, FitScale(box));
  // Which edge each axis keeps to: a third of the canvas from an edge keeps to that edge.
  const float cx = box.cx(), cy = box.cy();
  float ax, sx;
  if (cx < kCanvasWidth / 3) ax = 0, sx = safe_.x;
  else if (cx > kCanvasWidth * 2 / 3) ax = kCanvasWidth, sx = safe_.right();
  else ax = kCanvasWidth / 2, sx = safe_.cx();
  float ay, sy;
  const float roomTop = barBottom();
  // What the canvas puts in the tab bar stays in it, whatever height the bar takes.
  if (box.bottom() <= kTabBar) ay = 0, sy = safe_.y;
  else if (cy < kCanvasHeight / 3) ay = kTabBar, sy = roomTop;
  else if (cy > kCanvasHeight * 2 / 3) ay = kCanvasHeight, sy = safe_.bottom();
  else ay = (kTabBar + kCanvasHeight) / 2, sy = (roomTop + safe_.bottom()) / 2;
  Placement at{sx - ax * s, sy - ay * s, s};
  // Kept inside the room below the tab bar.
  const Box placed = at.Apply(box);
  const float left = safe_.x + kEdgeGap, right = safe_.right() - kEdgeGap;
  const float top = roomTop + kEdgeGap, bottom = safe_.bottom() - kEdgeGap;
  if (placed.x < left) at.dx += left - placed.x;
  else if (placed.right() > right) at.dx -= std::min(placed.right() - right, placed.x - left);
  if (placed.y < top && box.y >= kTabBar) at.dy += top - placed.y;
  else if (placed.bottom() > bottom) at.dy -= std::min(placed.bottom() - bottom, std::max(0.0f, placed.y - top));
  return at;
}

float ScreenLayout::SheetFit(Box panel) const {
  if (!(panel.w > 0)) return kMaxScale;
  return std::max(0.25f, (safe_.w - 2 * kEdgeGap) / panel.w);
}

ScreenLayout::Sheet ScreenLayout::PlaceSheet(Box panel, float s, float scroll) const {
  Sheet sheet;
  s = std::min(s, SheetFit(panel));
  const float roomTop = barBottom() + kEdgeGap / 2, roomBottom = safe_.bottom() - kEdgeGap / 2;
  sheet.room = {safe_.x, roomTop, safe_.w, roomBottom - roomTop};
  // Centred on the screen as the canvas centres it, or else in the room below the tab bar.
  const float cx = safe_.cx();
  const float h = panel.h * s;
  float top;
  if (h <= sheet.room.h) {
    const float centred = (kCanvasHeight / 2) + (panel.y - kCanvasHeight / 2) * s;
    top = std::clamp(centred, sheet.room.y, sheet.room.bottom() - h);
    if (s == 1 && panel.y >= sheet.room.y && panel.bottom() <= sheet.room.bottom()) top = panel.y;
  } else {
    sheet.scrolls = true;
    sheet.maxScroll = h - sheet.room.h;
    sheet.scroll = std::isfinite(scroll) ? std::clamp(scroll, 0.0f, sheet.maxScroll) : 0;
    top = sheet.room.y - sheet.scroll;
  }
  const float left = s == 1 && safe_.x <= 0 && safe_.right() >= kCanvasWidth ? panel.x
                                                                                : cx - (kCanvasWidth / 2 - panel.x) * s;
  sheet.at = {std::clamp(left, safe_.x + kEdgeGap / 2, std::max(safe_.x, safe_.right() - panel.w * s - kEdgeGap / 2)) -
                  panel.x * s,
              top - panel.y * s, s};
  return sheet;
}

Box ScreenLayout::ToCss(Box b) const {
  return {(b.x - visible_.x) * unitPx_, (b.y - visible_.y) * unitPx_, b.w * unitPx_, b.h * unitPx_};
}

Point ScreenLayout::ToCss(Point p) const { return {(p.x - visible_.x) * unitPx_, (p.y - visible_.y) * unitPx_}; }

Point ScreenLayout::FromCss(Point p) const { return {p.x / unitPx_ + visible_.x, p.y / unitPx_ + visible_.y}; }

}  // namespace longhaul::frontend
