/*
 * Checks which parts of the screen must be painted again when one drawn frame follows another. A
 * test builds a scene function, keeps one drawing of it with Show, then draws a variant with Next,
 * which returns the boxes FrameDamage finds between the two. The boxes are probed with single
 * points that must or must not be covered, and in places their summed area is limited so that
 * repainting too much fails as well.
 */
#include "frontend/web/FrameDamage.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "frontend/web/CanvasPainter.h"

namespace longhaul::frontend::web {
namespace {

// Frames drawn through the page's painter, the first kept as the canvas holds it.
struct Frames {
  // Text is measured as half its size per character, so "12 km" at size 20 is 50 wide.
  CanvasPainter painter{[](std::string_view s, bool, float size) { return static_cast<float>(s.size()) * size / 2; },
                        [](int, int, std::span<const std::uint32_t>) { return 1; }};
  // Copies, not views: Next draws through the same painter, and the kept frame has to outlast
  // that.
  std::vector<float> commands;
  std::string text;
  std::vector<DrawnOp> ops;

  void Show(const std::function<void(Painter&)>& draw) {
    painter.BeginFrame();
    draw(painter);
    commands = painter.commands();
    text = painter.text();
    ops = painter.ops();
  }
  // The kept frame is not replaced, so several calls after one Show are all compared with that
  // same Show.
  std::vector<Box> Next(const std::function<void(Painter&)>& draw, Box screen = {0, 0, 1920, 1080}) {
    painter.BeginFrame();
    draw(painter);
    return FrameDamage({commands, text, ops}, {painter.commands(), painter.text(), painter.ops()}, painter.solid(),
                       painter.redrawn(), screen, 1);
  }
};

// Overlapping boxes count twice, so the sum can exceed the area really covered but not fall short
// of it.
float Area(const std::vector<Box>& boxes) {
  float a = 0;
  for (const Box& b : boxes) a += b.w * b.h;
  return a;
}

bool Covers(const std::vector<Box>& boxes, Point p) {
  for (const Box& b : boxes)
    if (b.Contains(p)) return true;
  return false;
}

const Rgba kBlue{0, 0, 255, 255}, kRed{255, 0, 0, 255}, kGlass{255, 255, 255, 100};
const TextStyle kLabel{20, Rgba{0, 0, 0, 255}, false};

TEST(FrameDamageTest, TheSameFrameNeedsNothingAndAChangeOnlyItsOldAndNewPlace) {
  Frames f;
  auto scene = [](float x) {
    return [x](Painter& p) {
      p.FillRect({0, 0, 1920, 1080}, kBlue);
      p.FillEllipse({x, 500}, 20, 20, kRed);
      p.FillRect({1500, 100, 50, 50}, kGlass);
    };
  };
  f.Show(scene(100));
  EXPECT_TRUE(f.Next(scene(100)).empty());

  const std::vector<Box> moved = f.Next(scene(300));
  EXPECT_TRUE(Covers(moved, {100, 500}) && Covers(moved, {300, 500}));
  EXPECT_FALSE(Covers(moved, {1520, 120}) || Covers(moved, {200, 700}));
  // Each circle is 40 across; 44 leaves a margin of 2 on every side, for the old place and the
  // new.
  EXPECT_LT(Area(moved), 2 * 44.0f * 44.0f);
}

TEST(FrameDamageTest, ATextIsTheSameWhereverItsStringIsKeptAndChangesWithIt) {
  Frames f;
  auto labels = [](std::string first, std::string second) {
    // Captured by value, since the strings passed to labels are gone by the time the painter runs
    // this.
    return [=](Painter& p) {
      p.DrawText({100, 100}, first, kLabel);
      p.DrawText({100, 600}, second, kLabel);
    };
  };
  f.Show(labels("12 km", "Garage"));
  // The first label grows: the second keeps its string though it moved along in the text.
  const std::vector<Box> longer = f.Next(labels("123 km", "Garage"));
  EXPECT_TRUE(Covers(longer, {110, 95}));
  EXPECT_FALSE(Covers(longer, {110, 595}));
  // The same length, another string, its numbers all the same.
  EXPECT_TRUE(Covers(f.Next(labels("12 km", "Garbge")), {110, 595}));
}

TEST(FrameDamageTest, APictureDrawnAgainDamagesWhereItShows) {
  Frames f;
  auto sky = [](std::uint64_t step) {
    return [step](Painter& p) {
      // The fill is the same blue for every step, so the damage expected below comes from the step
      // alone.
      p.DrawPicture({"sky", step, true}, {0, 0, 1920, 700}, [](Painter& q) { q.FillRect({0, 0, 1920, 700}, kBlue); });
      p.FillRect({0, 700, 1920, 380}, kRed);
    };
  };
  f.Show(sky(1));
  EXPECT_TRUE(f.Next(sky(1)).empty());
  const std::vector<Box> turned = f.Next(sky(2));
  EXPECT_TRUE(Covers(turned, {900, 300}));
  EXPECT_FALSE(Covers(turned, {900, 900}));
}

TEST(FrameDamageTest, AnOpaqueDrawingAfterTheChangeHidesItAndOneBeforeItDoesNot) {
  Frames f;
  auto scene = [](Rgba sky, bool barOnTop) {
    return [=](Painter& p) {
      if (!barOnTop) p.FillRect({0, 0, 1920, 200}, kBlue);
      p.FillRect({0, 0, 1920, 800}, sky);
      if (barOnTop) p.FillRect({0, 0, 1920, 200}, kBlue);
      p.FillGradient({0, 500, 1920, 200}, 0, kBlue, kRed);  // opaque, square: a cover
      p.FillRoundedRect({0, 300, 1920, 100}, 10, kBlue);     // rounded: its corners show through
      p.FillRect({0, 350, 1920, 20}, kGlass);                // see-through: no cover
    };
  };
  const Rgba dusk{200, 100, 0, 255};
  f.Show(scene(kRed, true));
  const std::vector<Box> under = f.Next(scene(dusk, true));
  EXPECT_FALSE(Covers(under, {900, 100}) || Covers(under, {900, 600}));
  EXPECT_TRUE(Covers(under, {900, 250}) && Covers(under, {900, 350}) && Covers(under, {900, 750}));
  // The sky shows from 200 to 500 and from 700 to 800, which is 400 rows; 410 leaves ten to spare.
  EXPECT_LT(Area(under), 1920.0f * 410);

  // Kept anew with the bar under the sky, so that the two frames compared differ in the sky's
  // colour alone.
  f.Show(scene(kRed, false));
  EXPECT_TRUE(Covers(f.Next(scene(dusk, false)), {900, 100}));
}

TEST(FrameDamageTest, ADrawingAddedOrTakenAwayDamagesOnlyWhereItIs) {
  Frames f;
  auto scene = [](bool tooltip) {
    return [=](Painter& p) {
      p.FillRect({0, 0, 1920, 1080}, kBlue);
      // Drawn between two others, so the circle after it changes its place in the order and must
      // still count as unchanged.
      if (tooltip) p.FillRoundedRect({800, 400, 200, 60}, 8, kGlass);
      p.FillEllipse({100, 100}, 10, 10, kRed);
    };
  };
  f.Show(scene(false));
  const std::vector<Box> shown = f.Next(scene(true));
  EXPECT_TRUE(Covers(shown, {900, 430}));
  EXPECT_FALSE(Covers(shown, {100, 100}));
  f.Show(scene(true));
  EXPECT_TRUE(Covers(f.Next(scene(false)), {900, 430}));
}

TEST(FrameDamageTest, WhatChangesBeyondTheScreenNeedsNothing) {
  Frames f;
  auto scene = [](float x) { return [x](Painter& p) { p.FillEllipse({x, 500}, 20, 20, kRed); }; };
  f.Show(scene(-500));
  EXPECT_TRUE(f.Next(scene(-400), {0, 0, 1920, 1080}).empty());
  // The same move counts once the screen starts at -600, so it was the clipping that emptied the
  // list above.
  EXPECT_FALSE(f.Next(scene(-400), {-600, 0, 3120, 1080}).empty());
}

}  // namespace
}  // namespace longhaul::frontend::web
