#pragma once

#include "frontend/view/Painter.h"

namespace longhaul::frontend {

// Room a screen keeps for itself at each side (a notch, rounded corners, a home indicator), in
// CSS px or window points.
struct Insets {
  float left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const Insets&) const = default;
};

// A screen as the front end knows it: its size in CSS px (the window's points on the desktop),
// the device pixels each of those holds, and its safe area.
struct ScreenMetrics {
  float width = 1920, height = 1080;
  float pixelRatio = 1;
  Insets safe;
  bool operator==(const ScreenMetrics&) const = default;
};

// Where a group of the interface is drawn: its canvas place scaled by `s` and moved.
struct Placement {
  float dx = 0, dy = 0, s = 1;
  Point Apply(Point p) const { return {p.x * s + dx, p.y * s + dy}; }
  Box Apply(Box b) const { return {b.x * s + dx, b.y * s + dy, b.w * s, b.h * s}; }
  bool identity() const { return dx == 0 && dy == 0 && s == 1; }
};

// The layout of one screen. The scene is built on the 1920 x 1080 canvas; the screen shows that
// canvas fitted whole and centred, and the scenery grows past its edges to fill the rest, so no
// aspect from 4:3 to 21:9 shows a bar. The interface is laid out on top in groups: each group is
// anchored to the edge or corner of the safe area nearest to where the canvas puts it, and
// grown where the screen is small until its controls are a finger wide and its text readable.
// Panels that would not fit become sheets that fill the height and scroll.
//
// Every box here is in canvas units, as the painter takes them; the painter maps them to
// pixels with the same fit, so ToCss is where a box lands on the screen.
class ScreenLayout {
 public:
  // Phones: the short side is under this many CSS px.
  static constexpr float kCompactShortSide = 500;
  // A finger's size and the room between two things it may touch, in CSS px.
  static constexpr float kMinTouch = 44;
  static constexpr float kMinGap = 8;
  // The smallest text anywhere, and the smallest a player must read to play, in CSS px.
  static constexpr float kMinText = 12;
  static constexpr float kMinReadText = 14;
  // Groups never grow past this, however small the screen: beyond it nothing fits.
  static constexpr float kMaxScale = 2.4f;
  // The tab bar's height on the canvas.
  static constexpr float kTabBar = 96;

  ScreenLayout() : ScreenLayout(ScreenMetrics{}) {}
  explicit ScreenLayout(const ScreenMetrics& metrics);

  const ScreenMetrics& metrics() const { return metrics_; }
  bool compact() const { return compact_; }
  // CSS px a canvas unit covers.
  float unitPx() const { return unitPx_; }
  // The whole screen and its safe area.
  Box visible() const { return visible_; }
  Box safe() const { return safe_; }

  // The tab bar spans the screen; its height and its controls grow with this scale.
  float barScale() const { return barScale_; }
  float barBottom() const { return safe_.y + kTabBar * barScale_; }

  // The scale a group needs so its smallest control (the short side of it, canvas units; 0 for
  // a group without one) reaches a finger's size on a compact screen and its smallest text
  // (canvas units) reaches the readable size, at most `fit`.
  float NeedScale(float smallestControl, float smallestText, float fit = kMaxScale) const;
  // A group of the interface whose canvas place is `box`, drawn at scale `s` (clamped so the
  // group stays inside the safe area below the tab bar), anchored to the nearest edges.
  Placement Anchor(Box box, float s) const;
  // The largest scale at which `box` still fits the room below the tab bar.
  float FitScale(Box box) const;

  // A panel or dialog at scale `s`: centred in the room below the tab bar, or, when it is
  // taller than that room, a sheet from its top that scrolls `scroll` units (clamped into
  // 0..maxScroll, which it sets).
  struct Sheet {
    Placement at;
    Box room;             // the part of the screen the sheet shows, canvas units
    bool scrolls = false;
    float scroll = 0, maxScroll = 0;
  };
  Sheet PlaceSheet(Box panel, float s, float scroll) const;
  // The width a panel may take: all of the safe area's, less a margin.
  float SheetFit(Box panel) const;

  // The smallest font, in canvas units, that draws at the readable size.
  float MinTextUnits() const { return kMinText / unitPx_; }

  // Where a canvas box lands on the screen, in CSS px from its top left corner.
  Box ToCss(Box b) const;
  Point ToCss(Point p) const;
  Point FromCss(Point p) const;

 private:
  ScreenMetrics metrics_;
  bool compact_ = false;
  float unitPx_ = 1;
  Box visible_, safe_;
  float barScale_ = 1;
};

}  // namespace longhaul::frontend
