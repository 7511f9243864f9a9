#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "frontend/view/ScreenLayout.h"

// The layout of a screen: where the canvas and the safe area land, how far a group grows and to
// which edge it keeps, and when a panel becomes a sheet that scrolls.
namespace longhaul::testing {
namespace {

using frontend::Box;
using frontend::Placement;
using frontend::ScreenLayout;
using frontend::ScreenMetrics;

bool Within(const Box& inner, const Box& outer, float slack = 0.01f) {
  return inner.x >= outer.x - slack && inner.y >= outer.y - slack && inner.right() <= outer.right() + slack &&
         inner.bottom() <= outer.bottom() + slack;
}

TEST(ScreenLayout, TheCanvasFitsWholeAndTheScreenAroundItIsSceneryAtEveryAspect) {
  struct Case {
    float w, h;
    bool compact;
  };
  for (const Case c : {Case{844, 390, true}, Case{667, 375, true}, Case{932, 430, true}, Case{1180, 820, false},
                       Case{1280, 720, false}, Case{2560, 1080, false}, Case{800, 600, false}, Case{1024, 768, false}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    const ScreenLayout screen({c.w, c.h, 2, {}});
    EXPECT_EQ(screen.compact(), c.compact);
    const Box v = screen.visible();
    EXPECT_TRUE(Within({0, 0, 1920, 1080}, v)) << "the canvas is never cropped";
    EXPECT_NEAR(v.w * screen.unitPx(), c.w, 0.01f);
    EXPECT_NEAR(v.h * screen.unitPx(), c.h, 0.01f);
    // The screen's corners are the visible box's corners.
    const auto tl = screen.ToCss(frontend::Point{v.x, v.y});
    EXPECT_NEAR(tl.x, 0, 0.01f);
    EXPECT_NEAR(tl.y, 0, 0.01f);
    const auto back = screen.FromCss({c.w, c.h});
    EXPECT_NEAR(back.x, v.right(), 0.01f);
    EXPECT_NEAR(back.y, v.bottom(), 0.01f);
  }
}

TEST(ScreenLayout, OnSixteenByNineDesktopsEveryGroupAndPanelStaysWhereTheCanvasPutsIt) {
  // The regular layout is today's arrangement: nothing moves or grows at 1280 x 720 or 1920 x 1080.
  for (const float w : {1280.0f, 1920.0f}) {
    const ScreenLayout screen({w, w * 9 / 16, 1, {}});
    for (const Box b : {Box{24, 110, 660, 360}, Box{1650, 840, 220, 220}, Box{50, 840, 220, 220}, Box{740, 300, 440, 440},
                        Box{1828, 12, 72, 72}}) {
      const Placement at = screen.Anchor(b, screen.NeedScale(0, 26));
      EXPECT_TRUE(at.identity()) << w << ": " << b.x << "," << b.y << " moved to " << at.dx << "," << at.dy << " x" << at.s;
    }
    const ScreenLayout::Sheet sheet = screen.PlaceSheet({1000, 120, 900, 690}, 1, 0);
    EXPECT_TRUE(sheet.at.identity());
    EXPECT_FALSE(sheet.scrolls);
  }
}

TEST(ScreenLayout, GroupsKeepToTheirEdgesOfTheSafeAreaAndGrowToAFingerOnAPhone) {
  const ScreenLayout phone({844, 390, 3, {47, 0, 47, 21}});
  const Box safe = phone.safe();
  struct Case {
    Box box;
    bool left, right, bottom;
  };
  // A pedal in each bottom corner, a card at the top left, a button at the bottom right.
  for (const Case c : {Case{{50, 840, 220, 220}, true, false, true}, Case{{1650, 840, 220, 220}, false, true, true},
                       Case{{24, 110, 660, 360}, true, false, false}, Case{{1350, 904, 260, 92}, false, true, true}}) {
    SCOPED_TRACE(std::to_string(c.box.x) + "," + std::to_string(c.box.y));
    const float s = phone.NeedScale(std::min(c.box.w, c.box.h), 30);
    const Placement at = phone.Anchor(c.box, s);
    const Box placed = at.Apply(c.box);
    EXPECT_TRUE(Within(placed, safe)) << placed.x << "," << placed.y << " " << placed.w << "x" << placed.h;
    EXPECT_GE(placed.y, phone.barBottom()) << "below the tab bar";
    EXPECT_GE(std::min(placed.w, placed.h) * phone.unitPx(), ScreenLayout::kMinTouch - 0.01f);
    // Kept to its edges: no nearer the middle than the canvas put it, scaled.
    if (c.left) {
      EXPECT_LE(placed.x - safe.x, c.box.x * at.s + 12.01f);
    }
    if (c.right) {
      EXPECT_LE(safe.right() - placed.right(), (1920 - c.box.right()) * at.s + 12.01f);
    }
    if (c.bottom) {
      EXPECT_LE(safe.bottom() - placed.bottom(), (1080 - c.box.bottom()) * at.s + 12.01f);
    }
  }
  // The tab bar grows so its tabs are a finger tall, and starts below the safe area's top.
  EXPECT_GE(68 * phone.barScale() * phone.unitPx(), ScreenLayout::kMinTouch - 0.01f);
  // A desktop keeps its controls' sizes; only text too small to read grows.
  const ScreenLayout desk({800, 600, 1, {}});
  EXPECT_EQ(desk.NeedScale(36, 0), 1);
  EXPECT_GE(desk.NeedScale(0, 20) * 20 * desk.unitPx(), ScreenLayout::kMinText - 0.01f);
}

TEST(ScreenLayout, APanelTallerThanTheRoomBecomesASheetThatScrollsNoFurtherThanItsEnd) {
  const ScreenLayout phone({667, 375, 2, {}});
  const Box panel{460, 110, 1000, 880};
  const float s = phone.NeedScale(52, 24, phone.SheetFit(panel));
  const ScreenLayout::Sheet top = phone.PlaceSheet(panel, s, 0);
  ASSERT_TRUE(top.scrolls);
  EXPECT_LE(panel.w * top.at.s, phone.safe().w) << "as wide as the screen at most";
  EXPECT_NEAR(top.at.Apply(panel).y, top.room.y, 0.01f) << "its top at the room's top";
  const ScreenLayout::Sheet far = phone.PlaceSheet(panel, s, 1e9f);
  EXPECT_NEAR(far.scroll, far.maxScroll, 0.01f);
  EXPECT_NEAR(far.at.Apply(panel).bottom(), far.room.bottom(), 0.01f) << "its end at the room's bottom";
  const ScreenLayout::Sheet back = phone.PlaceSheet(panel, s, -50);
  EXPECT_EQ(back.scroll, 0);
  // One that fits stays whole and centred.
  const ScreenLayout::Sheet small = phone.PlaceSheet({660, 340, 600, 300}, 1, 0);
  EXPECT_FALSE(small.scrolls);
  EXPECT_TRUE(Within(small.at.Apply({660, 340, 600, 300}), small.room));
}

TEST(ScreenLayout, NonsenseFromAPlatformGivesASaneScreen) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  for (const ScreenMetrics metrics : {ScreenMetrics{nan, nan, nan, {nan, nan, nan, nan}}, ScreenMetrics{0, -5, 0, {-10, -10, -10, -10}},
                                ScreenMetrics{inf, 720, inf, {inf, 0, 0, 0}}, ScreenMetrics{844, 390, 3, {5000, 5000, 5000, 5000}}}) {
    const ScreenLayout screen(metrics);
    EXPECT_TRUE(std::isfinite(screen.unitPx()) && screen.unitPx() > 0);
    EXPECT_GT(screen.safe().w, 0);
    EXPECT_GT(screen.safe().h, 0);
    EXPECT_TRUE(Within(screen.safe(), screen.visible()));
    const Placement at = screen.Anchor({24, 110, 660, 360}, 2);
    EXPECT_TRUE(std::isfinite(at.dx) && std::isfinite(at.dy) && at.s > 0);
  }
}

}  // namespace
}  // namespace longhaul::testing
