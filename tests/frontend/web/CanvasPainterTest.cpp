/*
 * Checks the flat list of floats that CanvasPainter records for a frame, without a browser: the
 * tests draw, then compare opcodes and operands with values worked out by hand. Recorder supplies
 * the text measuring and image making that the painter asks for, and OpCodes walks the list where
 * only the order of operations matters. Transforms, opacity and clips act on the draws that follow
 * them, so the order of pushes, draws and pops is part of each expectation. Pictures and large
 * shadows run over several frames, because what is sent for them depends on earlier frames.
 */
#include "frontend/web/CanvasPainter.h"

#include <gtest/gtest.h>

#include <vector>

namespace longhaul::frontend::web {
namespace {

// The measuring callback captures this, so a Recorder has to stay where it was built; a copy's
// painter would go on counting into the first one.
struct Recorder {
  int measured = 0;
  CanvasPainter painter{[this](std::string_view text, bool, float size) {
                          ++measured;
                          // Half the size per byte, not per letter: "Garage" at size 40 is 6 * 40
                          // / 2 = 120.
                          return static_cast<float>(text.size()) * size / 2;
                        },
                        [](int, int, std::span<const std::uint32_t>) { return 7; }};
};

// Ops and operands as the page reads them.
std::vector<float> Ops(const CanvasPainter& p) { return p.commands(); }

// The opcodes alone, in order.
std::vector<int> OpCodes(const CanvasPainter& p) {
  std::vector<int> out;
  const std::vector<float>& c = p.commands();
  for (std::size_t i = 0; i < c.size();) {
    const int op = static_cast<int>(c[i]);
    out.push_back(op);
    // Operand counts indexed by opcode; the walk skips the opcode and its operands. A polygon's
    // length varies with its point count, the first operand: a triangle takes 1 + 3 + 2 * 3 = 10
    // floats. A count that disagrees with the painter makes the walk land on an operand and take
    // it for an opcode.
    const std::size_t sizes[] = {0, 6, 7, 9, 8, 6, 0, 8, 11, 8, 4, 6, 0, 10, 1, 6};
    i += 1 + (op == CanvasPainter::kPolygon ? 3 + 2 * static_cast<std::size_t>(c[i + 1]) : sizes[op]);
  }
  return out;
}

TEST(CanvasPainterTest, TransformsOpacityAndClipsArriveAsFinalCanvasUnits) {
  Recorder r;
  CanvasPainter& p = r.painter;
  p.BeginFrame();
  p.PushTransform(100, 50, 2);
  p.PushOpacity(0.5f);
  p.PushClip({0, 0, 300, 200});   // 100,50 .. 700,450 on the page
  p.PushClip({10, 10, 1000, 20});  // narrows to 120,70 .. 700,110
  // Position is offset plus scaled coordinate, 100 + 5 * 2 = 110 and 50 + 5 * 2 = 60, and the size
  // doubles to 20. Alpha is 200 * 0.5 = 100. The colour travels as one number, which a float holds
  // exactly because it fits in 24 bits.
  p.FillRect({5, 5, 10, 10}, Rgba{0x12, 0x34, 0x56, 200});
  // Two pushes leave a single kClip that holds their intersection, ahead of the first draw.
  const std::vector<float> expected{
      CanvasPainter::kClip, 120, 70, 580, 40,
      CanvasPainter::kRect, 110, 60, 20, 20, static_cast<float>(0x123456), 100};
  EXPECT_EQ(Ops(p), expected);

  // The same clip again costs nothing; the outer one comes back after a pop, none after both.
  p.FillRect({0, 0, 1, 1}, Rgba{});
  p.PopClip();
  p.FillRect({0, 0, 1, 1}, Rgba{});
  p.PopClip();
  p.PopOpacity();
  p.PopTransform();
  p.FillRect({0, 0, 1, 1}, Rgba{});
  std::vector<int> ops;
  for (std::size_t i = 0; i < p.commands().size();) {
    const int op = static_cast<int>(p.commands()[i]);
    ops.push_back(op);
    // Only clips (4 operands) and rectangles (6) occur in this test, so two lengths are enough.
    i += 1 + (op == CanvasPainter::kClip ? 4 : 6);
  }
  EXPECT_EQ(ops, (std::vector<int>{CanvasPainter::kClip, CanvasPainter::kRect, CanvasPainter::kRect, CanvasPainter::kClip,
                                   CanvasPainter::kRect, CanvasPainter::kClip, CanvasPainter::kRect}));
  EXPECT_LT(p.commands().end()[-8], 0) << "the last clip is none (a negative width)";
}

// Every draw here has its own reason to be dropped: zero alpha, zero opacity, a clip without
// width, a negative width, a coordinate that is not a number. Opacity and clip are popped before
// the next case, so one reason cannot hide the failure of another.
TEST(CanvasPainterTest, WhatCannotShowIsNotSent) {
  Recorder r;
  CanvasPainter& p = r.painter;
  p.BeginFrame();
  p.FillRect({0, 0, 10, 10}, Rgba{1, 2, 3, 0});
  p.PushOpacity(0);
  p.FillEllipse({5, 5}, 3, 3, Rgba{});
  p.PopOpacity();
  p.PushClip({0, 0, 0, 50});
  p.DrawText({0, 0}, "hidden", TextStyle{});
  p.PopClip();
  p.FillRect({0, 0, -1, 10}, Rgba{});
  // One bad corner out of three is enough to drop the whole polygon.
  const Point nan[3] = {{0, 0}, {1, 0}, {0, std::numeric_limits<float>::quiet_NaN()}};
  p.FillPolygon(nan, Rgba{});
  EXPECT_TRUE(p.commands().empty());
  EXPECT_TRUE(p.text().empty());
}

TEST(CanvasPainterTest, TextIsMeasuredOnceAtItsOwnSizeWhateverTheScale) {
  Recorder r;
  CanvasPainter& p = r.painter;
  TextStyle style;
  style.size = 40;
  EXPECT_FLOAT_EQ(p.TextWidth("Garage", style), 120);
  p.PushTransform(0, 0, 3);
  EXPECT_FLOAT_EQ(p.TextWidth("Garage", style), 120) << "line breaks do not follow the page's scale";
  style.bold = true;
  p.TextWidth("Garage", style);
  // Three widths were asked for but two measured: the scaled call reused the first result, while
  // bold needs a measurement of its own.
  EXPECT_EQ(r.measured, 2);
  EXPECT_FLOAT_EQ(p.Metrics(style).lineHeight, 40 * CanvasPainter::kLineHeight);

  // The scale of 3 is still pushed at this point, and BeginFrame drops it: the text at x 5 lands
  // at 10 + 5 * 2 = 20.
  p.BeginFrame();
  p.PushTransform(10, 0, 2);
  p.DrawText({5, 100}, "Ab\xC3\xA9", style);
  p.DrawText({5, 150}, "cd", style);
  EXPECT_EQ(p.text(), "Ab\xC3\xA9" "cd");
  const std::vector<float>& c = p.commands();
  // Two text operations of nine floats each. All strings share one buffer, and the accented letter
  // takes two bytes in UTF-8, so the second string starts at byte 4.
  ASSERT_EQ(c.size(), 18u);
  EXPECT_EQ(c[0], CanvasPainter::kText);
  EXPECT_EQ((std::vector<float>(c.begin() + 1, c.begin() + 5)), (std::vector<float>{20, 200, 80, 1}));
  EXPECT_EQ(c[7], 0);   // offset in bytes
  EXPECT_EQ(c[8], 4);   // length in bytes
  EXPECT_EQ(c[16], 4);
  EXPECT_EQ(c[17], 2);
}

TEST(CanvasPainterTest, ImagesKeepSmallOffsetsOnALongDrive) {
  Recorder r;
  CanvasPainter& p = r.painter;
  const std::vector<std::uint32_t> pixels(4, 0xFFFFFFFFu);
  EXPECT_EQ(p.CreateImage(2, 2, pixels), 7);
  // Nine pixels are needed and four given. The fake image maker answers 7 to everything, so the -1
  // comes from the painter itself.
  EXPECT_EQ(p.CreateImage(3, 3, pixels), -1) << "fewer pixels than the size needs";
  p.BeginFrame();
  p.DrawImage(7, {0, 0, 100, 10}, {123456.25f, -2.75f, 4, 1}, Rgba{255, 255, 255, 128});
  const std::vector<float>& c = p.commands();
  ASSERT_EQ(c.size(), 12u);
  // Only the fraction of the source offset is sent: 123456.25 becomes 0.25, and -2.75 becomes
  // -2.75 + 3 = 0.25. Near 123456 a float moves in steps of 1/128, so large offsets would leave
  // little precision for sampling.
  EXPECT_FLOAT_EQ(c[6], 0.25f);
  EXPECT_FLOAT_EQ(c[7], 0.25f);
  EXPECT_EQ(c[11], 128);
}

TEST(CanvasPainterTest, APictureIsDrawnOnceAndShownAfterUntilItsStateChanges) {
  Recorder r;
  CanvasPainter& p = r.painter;
  int drawn = 0;
  auto art = [&drawn](Painter& q) {
    ++drawn;
    q.FillRect({10, 20, 100, 50}, Rgba{});
  };
  auto ops = [&p] { return OpCodes(p); };
  for (int frame = 0; frame < 3; ++frame) {
    p.BeginFrame(2);
    p.PushTransform(100, 0, 1);
    p.PushOpacity(0.5f);
    // The state number is 0, 0, then 1, so the art runs in the first and third frames and the
    // second reuses the picture.
    p.DrawPicture({"box", frame < 2 ? 0u : 1u}, {10, 20, 100, 50}, art);
    p.FillRect({0, 0, 1, 1}, Rgba{});
    if (frame == 0) {
      EXPECT_EQ(ops(), (std::vector<int>{CanvasPainter::kPictureBegin, CanvasPainter::kRect, CanvasPainter::kPictureEnd,
                                         CanvasPainter::kPicture, CanvasPainter::kRect}));
      // Floats 0 to 6 begin the picture, 7 to 13 are the art's rectangle, 14 ends it and 15 starts
      // showing it. The 128 further on is 255 * 0.5, rounded up.
      const std::vector<float>& c = p.commands();
      EXPECT_EQ((std::vector<float>(c.begin() + 2, c.begin() + 7)), (std::vector<float>{200, 100, 2, 10, 20}))
          << "twice the canvas units, from the area's corner";
      EXPECT_EQ(c[8], 10) << "the art draws where it would on screen, without the transform";
      EXPECT_EQ(c[13], 255) << "nor the opacity";
      EXPECT_EQ((std::vector<float>(c.begin() + 17, c.begin() + 21)), (std::vector<float>{110, 20, 100, 50}));
      EXPECT_EQ(c[22], 128) << "the picture is shown at the opacity";
      EXPECT_EQ(c.back(), 128) << "what follows has the transform and opacity back";
    }
    if (frame == 1) {
      EXPECT_EQ(ops(), (std::vector<int>{CanvasPainter::kPicture, CanvasPainter::kRect}));
    }
  }
  EXPECT_EQ(drawn, 2) << "once, and again for the new state";
}

// The third field of the key marks the picture as opaque; it changes the opening opcode and
// nothing else in the order.
TEST(CanvasPainterTest, AnOpaquePictureSaysSo) {
  Recorder r;
  CanvasPainter& p = r.painter;
  p.BeginFrame();
  p.DrawPicture({"sky", 0, true}, {0, 0, 100, 50}, [](Painter& q) { q.FillRect({0, 0, 100, 50}, Rgba{}); });
  EXPECT_EQ(OpCodes(p), (std::vector<int>{CanvasPainter::kOpaquePictureBegin, CanvasPainter::kRect,
                                          CanvasPainter::kPictureEnd, CanvasPainter::kPicture}));
}

TEST(CanvasPainterTest, ALargeShadowThatStaysTheSameBecomesAPicture) {
  using Ops = std::vector<int>;
  const Ops layered{CanvasPainter::kShadow};
  const Ops made{CanvasPainter::kPictureBegin, CanvasPainter::kShadow, CanvasPainter::kPictureEnd, CanvasPainter::kPicture};
  const Ops shown{CanvasPainter::kPicture};
  struct Case {
    const char* what;
    Box box;
    bool pulses;
    float opacity;
    std::vector<Ops> frames;
  };
  const Box bar{0, 8, 1920, 96};
  const Case cases[] = {
      {"a steady bar's shadow: drawn, then made a picture, then shown", bar, false, 1, {layered, made, shown, shown}},
      {"a pulsing one stays layered", bar, true, 1, {layered, layered, layered}},
      {"so does one fading, whose layers each take the opacity", bar, false, 0.5f, {layered, layered, layered}},
      {"and a small one, cheap to blend", {10, 10, 200, 80}, false, 1, {layered, layered, layered}},
  };
  for (const Case& c : cases) {
    // A new painter for each case, since three of them use the same bar and a remembered shadow
    // would carry over.
    Recorder r;
    CanvasPainter& p = r.painter;
    for (std::size_t frame = 0; frame < c.frames.size(); ++frame) {
      p.BeginFrame();
      p.PushOpacity(c.opacity);
      // A pulse changes only the alpha, 0x40, 0x48, 0x50, which is enough for the shadow to count
      // as different in each frame.
      const auto alpha = static_cast<std::uint8_t>(c.pulses ? 0x40 + 8 * frame : 0x50);
      p.FillShadow(c.box, 0, 24, Rgba{0x0B, 0x10, 0x26, alpha});
      p.PopOpacity();
      EXPECT_EQ(OpCodes(p), c.frames[frame]) << c.what << ", frame " << frame;
    }
  }
}

}  // namespace
}  // namespace longhaul::frontend::web
