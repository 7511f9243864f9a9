/*
 * Draws frames with the SDL painter into plain memory and judges them by reading pixels back and
 * by counting textures, uploads and callback runs. A painter test sets up a Surface, a GlyphCache
 * on its renderer and a SdlPainter over both, then goes through BeginFrame, draw calls and
 * EndFrame before it looks at pixels. Drawing uses canvas units, 1920 by 1080, while the surface
 * is 960 by 540, so a canvas coordinate is halved to find its pixel. The draw queue is tested by
 * drawing one frame in two ways and comparing them, and the split of a picture by coverage works
 * on a bare pixel array without a renderer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>

#include <SDL.h>

#include "frontend/sdl/FontLocator.h"
#include "frontend/sdl/DrawQueue.h"
#include "frontend/sdl/GlyphCache.h"
#include "frontend/sdl/PictureCoverage.h"
#include "frontend/sdl/SdlPainter.h"

namespace longhaul::testing {
namespace {

using frontend::sdl::GlyphCache;
using frontend::sdl::SdlPainter;

// A software renderer on a plain surface: the painter without any window.
struct Surface {
  // RGBA32 names the byte order in memory, so on a little-endian machine the low byte of a pixel
  // is red: the checks below read 0x0000FF as red and 0xFF0000 as blue. The surface must stay
  // declared before the renderer, which is created from it.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 960, 540, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  ~Surface() {
    // The renderer draws into the surface's memory, so it goes first.
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
  // The pitch is in bytes and the pixels are four bytes wide, so a row is pitch / 4 pixels: 3840
  // bytes make 960. There is no bounds check; x must be below 960 and y below 540.
  Uint32 At(int x, int y) const {
    return static_cast<const Uint32*>(surface->pixels)[static_cast<std::size_t>(y) * static_cast<std::size_t>(surface->pitch / 4) +
                                                       static_cast<std::size_t>(x)];
  }
};

TEST(GlyphCache, AReadoutThatChangesEveryFrameMakesNoTextureOnceItsDigitsAreCached) {
  const frontend::sdl::FontFiles fonts = frontend::sdl::LocateFonts();
  if (fonts.regular.empty()) GTEST_SKIP() << "no DejaVu Sans on this machine (scripts/setup installs fonts-dejavu-core)";
  Surface s;
  ASSERT_NE(s.renderer, nullptr) << SDL_GetError();
  GlyphCache glyphs(s.renderer, fonts.regular, fonts.bold);
  ASSERT_TRUE(glyphs.usable());
  SdlPainter painter(s.renderer, glyphs);
  // Multiplying by 7919 scatters the digits: frames 1 and 2 show 7919 and 15838, and frame 200
  // shows 583800, since 1583800 is cut to six digits.
  auto frame = [&](int n) {
    painter.BeginFrame(960, 540);
    painter.DrawText({100, 200}, std::to_string(n * 7919 % 1000000) + " km/h", {56, {255, 255, 255, 255}, true});
    painter.EndFrame();
  };
  // The warm-up must show all ten digits, or a later upload would be rightful and fail the test.
  // Frames 0 to 6 already do, from 0 to 47514.
  for (int n = 0; n < 40; ++n) frame(n);
  const auto uploads = glyphs.uploads(), textures = glyphs.texturesMade();
  // The text has 14 different visible characters, the ten digits and k, m, / and h, so a count of
  // ten or less would mean that uploads are not being counted.
  EXPECT_GT(uploads, 10u);
  for (int n = 40; n < 400; ++n) frame(n);
  EXPECT_EQ(glyphs.uploads(), uploads) << "every digit was already on a page";
  EXPECT_EQ(glyphs.texturesMade(), textures);
  EXPECT_EQ(textures, 1u) << "one atlas page holds a readout's glyphs";
  // The text is really there: white pixels where the first digit stands.
  bool drawn = false;
  // Canvas point (100, 200) is pixel (50, 100), and the box searched starts at that column and
  // reaches from 40 rows above it to 10 below. The low byte is red, which is high in white text.
  for (int y = 60; y < 110 && !drawn; ++y)
    for (int x = 50; x < 80 && !drawn; ++x) drawn = (s.At(x, y) & 0xFF) > 200;
  EXPECT_TRUE(drawn);
}

TEST(Painter, TheCanvasIsLetterboxedIntoAnyOutputAndPointersMapBack) {
  const frontend::sdl::FontFiles fonts = frontend::sdl::LocateFonts();
  Surface s;
  // The cache is built here without asking whether fonts were found, because this test draws no
  // text.
  GlyphCache glyphs(s.renderer, fonts.regular, fonts.bold);
  SdlPainter painter(s.renderer, glyphs);
  struct Case {
    int w, h;
    SDL_Rect canvas;
  };
  // The canvas keeps 16:9 and is centred. In 1000 x 1000 the width decides: 1000 * 9 / 16 = 562.5
  // rows, and (1000 - 562.5) / 2 = 218.75 puts its top at 218. In 1200 x 540 the height decides:
  // 960 columns, with 120 left on either side.
  for (const Case c : {Case{960, 540, {0, 0, 960, 540}}, Case{1000, 1000, {0, 218, 1000, 563}}, Case{1200, 540, {120, 0, 960, 540}}}) {
    painter.BeginFrame(c.w, c.h);
    const SDL_Rect r = painter.canvasPixels();
    EXPECT_EQ(r.x, c.canvas.x) << c.w << "x" << c.h;
    EXPECT_EQ(r.y, c.canvas.y) << c.w << "x" << c.h;
    EXPECT_NEAR(r.w, c.canvas.w, 1) << c.w << "x" << c.h;
    EXPECT_NEAR(r.h, c.canvas.h, 1) << c.w << "x" << c.h;
    // The middle of the output is the middle of the canvas whatever the bars are. At 1000 pixels
    // wide one pixel is 1.92 canvas units, so the tolerance of 2 is about one pixel.
    const frontend::Point centre = painter.ToCanvas(static_cast<float>(c.w) / 2, static_cast<float>(c.h) / 2);
    EXPECT_NEAR(centre.x, 960, 2);
    EXPECT_NEAR(centre.y, 540, 2);
    painter.EndFrame();
  }
  // Shapes land where the canvas says, scaled: a red box at canvas (960, 540).
  painter.BeginFrame(960, 540);
  // The box covers pixels 450 to 510 by 250 to 290, so (480, 270) is inside it and (400, 270) is
  // to its left.
  painter.FillRect({900, 500, 120, 80}, {255, 0, 0, 255});
  painter.FillRoundedRect({0, 0, 0, 0}, 10, {255, 255, 255, 255});   // nothing to draw is no fault
  // One corner is not a number. The call has to return and leave the red box as it was, which the
  // pixel checks after EndFrame show.
  const frontend::Point bad[] = {{NAN, 0}, {1, 1}, {2, 0}};
  painter.FillPolygon(bad, {255, 255, 255, 255});
  painter.EndFrame();
  EXPECT_EQ(s.At(480, 270) & 0xFFFFFF, 0x0000FFu);
  EXPECT_NE(s.At(400, 270) & 0xFFFFFF, 0x0000FFu);
}

TEST(Painter, APictureIsDrawnOnceAndAgainOnlyWhenItsKeyChanges) {
  const frontend::sdl::FontFiles fonts = frontend::sdl::LocateFonts();
  Surface s;
  GlyphCache glyphs(s.renderer, fonts.regular, fonts.bold);
  SdlPainter painter(s.renderer, glyphs);
  int drawn = 0;
  // The key holds the state but not the colour, so a caller that changes the colour must change
  // the state too, or the old picture stays on show.
  auto frame = [&](std::uint64_t state, frontend::Rgba colour) {
    painter.BeginFrame(960, 540);
    painter.DrawPicture({"box", state}, {400, 300, 400, 200}, [&drawn, colour](frontend::Painter& p) {
      ++drawn;
      p.FillRoundedRect({400, 300, 400, 200}, 30, colour);
    });
    painter.EndFrame();
    // SDL may hold render commands back in a batch; this carries them out, so that At reads
    // finished pixels.
    SDL_RenderFlush(s.renderer);
  };
  for (int i = 0; i < 20; ++i) frame(0, {255, 0, 0, 255});
  EXPECT_EQ(drawn, 1);
  const auto textures = painter.texturesMade();
  // Pixel (300, 200) is canvas point (600, 400), the centre of the box.
  EXPECT_EQ(s.At(300, 200) & 0xFFFFFF, 0x0000FFu) << "the picture is where its area says";
  // A new state draws it again, into the texture it has.
  for (int i = 0; i < 20; ++i) frame(1, {0, 0, 255, 255});
  EXPECT_EQ(drawn, 2);
  EXPECT_EQ(painter.texturesMade(), textures);
  EXPECT_EQ(s.At(300, 200) & 0xFFFFFF, 0xFF0000u);
  // Another window size is another picture.
  painter.BeginFrame(480, 270);
  // Name, state and area are those of the last frames and only the output size differs, so a third
  // call of the callback can come from nothing else.
  painter.DrawPicture({"box", 1}, {400, 300, 400, 200}, [&drawn](frontend::Painter&) { ++drawn; });
  painter.EndFrame();
  EXPECT_EQ(drawn, 3);
}

TEST(Painter, AScrollingPictureRepeatsAcrossItsBandShiftedByItsScroll) {
  const frontend::sdl::FontFiles fonts = frontend::sdl::LocateFonts();
  Surface s;
  GlyphCache glyphs(s.renderer, fonts.regular, fonts.bold);
  SdlPainter painter(s.renderer, glyphs);
  // A period of 400 units: red in its first quarter, green elsewhere.
  const frontend::Box band{0, 200, 1920, 100};
  // The scroll counts periods: 0.25 shifts the stripes by 100 units, and 3.5 must look like 0.5,
  // as whole periods change nothing.
  for (const float scroll : {0.0f, 0.25f, 3.5f}) {
    painter.BeginFrame(960, 540);
    // The callback paints one period, 400 units from the band's left edge; the painter has to
    // repeat it over the other 1520.
    painter.DrawScrollingPicture({"stripes"}, band, 400, scroll, [band](frontend::Painter& p) {
      p.FillRect({band.x, band.y, 100, band.h}, {255, 0, 0, 255});
      p.FillRect({band.x + 100, band.y, 300, band.h}, {0, 255, 0, 255});
    });
    painter.EndFrame();
    SDL_RenderFlush(s.renderer);
    for (float x = 10; x < 1900; x += 37) {
      // Adding the scroll moves the pattern left. At x = 10 and scroll 0.25, 0.025 + 0.25 = 0.275
      // of a period is unit 110, just past the red quarter, so green is expected.
      const float u = std::fmod(x / 400 + scroll, 1.0f) * 400;  // where in the period this point shows
      if (std::fabs(u - 100) < 6 || u < 6 || u > 394) continue;   // a pixel at the edges may go either way
      // Row 125 is canvas y 250, the middle of the band; row 90, checked after the loop, is y 180
      // and lies above it.
      const Uint32 p = s.At(static_cast<int>(x / 2), 125) & 0xFFFFFF;
      EXPECT_EQ(p, u < 100 ? 0x0000FFu : 0x00FF00u) << "scroll " << scroll << " at " << x;
    }
    EXPECT_NE(s.At(480, 90) & 0xFFFFFF, 0x00FF00u) << "nothing outside the band";
  }
}

TEST(Painter, LargeTranslucentShapesAreEvenInside) {
  const frontend::sdl::FontFiles fonts = frontend::sdl::LocateFonts();
  Surface s;
  GlyphCache glyphs(s.renderer, fonts.regular, fonts.bold);
  SdlPainter painter(s.renderer, glyphs);
  // The tint is translucent on purpose: where two pieces of a shape overlapped, the colour would
  // be blended twice and the seam would show.
  const frontend::Rgba tint{0x4C, 0x8D, 0xFF, 0x90};
  struct Shape {
    const char* what;
    std::function<void()> draw;
    std::function<bool(float, float)> inside;  // canvas point inside, one and a half pixels from the edge
  };
  // Odd and fractional sizes put edges between pixels: at half scale 203 becomes 101.5. Each
  // inside test stays at least 3 canvas units, one and a half pixels, within the shape, so soft
  // edges are not taken for seams.
  const Shape shapes[] = {
      {"a rounded box", [&] { painter.FillRoundedRect({203, 151, 1001, 601}, 77, tint); },
       [](float x, float y) {
         // The nearest point of the box shrunk by the corner radius is found first; a point
         // belongs to the rounded box if it lies within the radius of that. The far edges are 203
         // + 1001 = 1204 and 151 + 601 = 752.
         const float r = 77, cx = std::clamp(x, 203 + r, 1204 - r), cy = std::clamp(y, 151 + r, 752 - r);
         return std::hypot(x - cx, y - cy) < r - 3;
       }},
      {"a box", [&] { painter.FillRect({300.5f, 200.25f, 777, 555}, tint); },
       [](float x, float y) { return x > 303.5f && x < 1074.5f && y > 203.25f && y < 752.25f; }},
      {"an ellipse", [&] { painter.FillEllipse({960, 540}, 500, 330, tint); },
       [](float x, float y) { return std::hypot((x - 960) / 497, (y - 540) / 327) < 1; }},
      {"a shadow", [&] { painter.FillShadow({400, 300, 900, 500}, 28, 40, tint); },
       [](float x, float y) { return x > 423 && x < 1277 && y > 323 && y < 777; }},
  };
  for (const Shape& shape : shapes) {
    // The check needs an even ground under the shape: remains of the shape before would count as
    // unevenness.
    painter.BeginFrame(960, 540);
    shape.draw();
    painter.EndFrame();
    SDL_RenderFlush(s.renderer);
    std::optional<Uint32> first;
    int uneven = 0;
    for (int y = 0; y < 540; ++y)
      for (int x = 0; x < 960; ++x) {
        // A pixel covers two canvas units each way, so the centre of pixel x is at 2x + 1.
        if (!shape.inside(static_cast<float>(x) * 2 + 1, static_cast<float>(y) * 2 + 1)) continue;
        const Uint32 p = s.At(x, y);
        if (!first) first = p;
        auto channel = [](Uint32 v, int k) { return static_cast<int>((v >> (8 * k)) & 0xFF); };
        // Alpha is not compared. A channel may differ by 1 for rounding, and the break counts a
        // pixel once however many channels are off.
        for (int k = 0; k < 3; ++k)
          if (std::abs(channel(p, k) - channel(*first, k)) > 1) {
            ++uneven;
            break;
          }
      }
    // If no pixel passed the inside test, the count of 0 below would prove nothing.
    ASSERT_TRUE(first) << shape.what;
    EXPECT_EQ(uneven, 0) << shape.what << ": a seam inside the shape";
  }
}

TEST(PictureCoverage, OpaquePartsAreCopiedClearOnesLeftOutAndEveryOtherPixelBlended) {
  // A disc with a soft edge over a clear picture, and an opaque band along the bottom: sizes
  // that are no multiple of a tile.
  const int w = 203, h = 117;
  std::vector<std::uint32_t> argb(static_cast<std::size_t>(w) * h, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The signed distance to a circle of radius 30 around (60, 40), negative inside.
      const float d = std::hypot(static_cast<float>(x) - 60, static_cast<float>(y) - 40) - 30;
      // The edge fades over one pixel: d = -0.5 gives alpha 255, d = 0 gives 127 and d = 0.5 gives
      // 0. From row 90 down the 27 rows are opaque.
      const int a = y >= 90 ? 255 : static_cast<int>(std::clamp(0.5f - d, 0.0f, 1.0f) * 255);
      // Clear pixels carry the same colour as opaque ones, so alpha alone can tell them apart.
      argb[static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x)] = static_cast<std::uint32_t>(a) << 24 | 0x336699u;
    }
  const auto parts = frontend::sdl::SplitByCoverage(argb, w, h, 16, 8);
  std::vector<int> covered(argb.size(), 0);
  std::size_t opaqueArea = 0;
  for (const auto& r : parts) {
    // Fatal, because the loops below index by these bounds.
    ASSERT_TRUE(r.x >= 0 && r.y >= 0 && r.w > 0 && r.h > 0 && r.x + r.w <= w && r.y + r.h <= h);
    for (int y = r.y; y < r.y + r.h; ++y)
      for (int x = r.x; x < r.x + r.w; ++x) {
        const std::size_t i = static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x);
        ++covered[i];
        // This binds one way only: a blended rectangle may hold opaque pixels, which costs time
        // but not correctness, while copying a translucent pixel would change the picture.
        EXPECT_TRUE(!r.opaque || argb[i] >> 24 == 0xFFu) << "copied, yet not opaque at " << x << "," << y;
      }
    if (r.opaque) opaqueArea += static_cast<std::size_t>(r.w) * static_cast<std::size_t>(r.h);
  }
  for (std::size_t i = 0; i < argb.size(); ++i) {
    EXPECT_LE(covered[i], 1) << "drawn twice at " << i % w << "," << i / w;
    // A clear pixel may lie in a blended rectangle, since drawing it changes nothing; a pixel with
    // some alpha must be covered.
    EXPECT_TRUE(covered[i] == 1 || argb[i] >> 24 == 0) << "left out at " << i % w << "," << i / w;
  }
  // The band has 203 * 27 = 5481 pixels and 203 * 24 = 4872 are asked for, so part of it may still
  // be blended.
  EXPECT_GE(opaqueArea, static_cast<std::size_t>(w) * 24) << "the band along the bottom is copied";
  EXPECT_LT(parts.size(), 40u) << "tiles of a kind join";
  // Nothing to draw of a clear picture; one rectangle for an opaque one.
  EXPECT_TRUE(frontend::sdl::SplitByCoverage(std::vector<std::uint32_t>(100, 0), 10, 10).empty());
  // Neither 100 nor 40 is a multiple of 16, yet the cut-off tiles at the edges must join the rest.
  const auto whole = frontend::sdl::SplitByCoverage(std::vector<std::uint32_t>(100 * 40, 0xFF000000u), 100, 40, 16, 8);
  ASSERT_EQ(whole.size(), 1u);
  EXPECT_TRUE(whole[0].opaque && whole[0].w == 100 && whole[0].h == 40);
}

TEST(Painter, AShapeThatKeepsItsTintLooksTheSameAsAPictureOfItsOwnAndAFadeMakesNoPictureAFrame) {
  const frontend::sdl::FontFiles fonts = frontend::sdl::LocateFonts();
  Surface s;
  GlyphCache glyphs(s.renderer, fonts.regular, fonts.bold);
  SdlPainter painter(s.renderer, glyphs);
  const frontend::Rgba shadow{0x10, 0x18, 0x30, 0x50};
  auto frame = [&](frontend::Rgba colour) {
    painter.BeginFrame(960, 540);
    painter.FillRect({0, 0, 1920, 1080}, {0xC0, 0x90, 0x40, 0xFF});
    painter.FillShadow({400, 300, 900, 500}, 28, 40, colour);
    painter.FillRoundedRect({600, 400, 300, 200}, 40, colour);
    painter.EndFrame();
    SDL_RenderFlush(s.renderer);
  };
  // Samples every third pixel of an area that holds both shapes with at least 20 pixels to spare,
  // as the shadow's box is 200 to 650 by 150 to 400 on the surface.
  auto picture = [&] {
    std::vector<Uint32> pixels;
    for (int y = 130; y < 420; y += 3)
      for (int x = 180; x < 680; x += 3) pixels.push_back(s.At(x, y));
    return pixels;
  };
  // One frame alone, so that the look and the texture count are taken before the colour has
  // repeated.
  frame(shadow);
  const std::vector<Uint32> tinted = picture();
  const auto made = painter.texturesMade();
  for (int i = 0; i < 5; ++i) frame(shadow);
  EXPECT_EQ(painter.texturesMade(), made + 2) << "one picture in the tint for each shape, once";
  const std::vector<Uint32> own = picture();
  ASSERT_EQ(own.size(), tinted.size());
  int most = 0;
  for (std::size_t i = 0; i < own.size(); ++i)
    for (int k = 0; k < 3; ++k)
      most = std::max(most, std::abs(static_cast<int>((own[i] >> (8 * k)) & 0xFF) - static_cast<int>((tinted[i] >> (8 * k)) & 0xFF)));
  EXPECT_LE(most, 2) << "the shapes look as they did tinted";
  // A fade: a new opacity every frame.
  const auto beforeFade = painter.texturesMade();
  // Opacity falls from 200 to 44 without repeating. At i = 30 it is 80, the 0x50 of the earlier
  // shadow, whose pictures exist already, so that frame needs no texture either.
  for (int i = 0; i < 40; ++i) frame({shadow.r, shadow.g, shadow.b, static_cast<std::uint8_t>(200 - i * 4)});
  EXPECT_EQ(painter.texturesMade(), beforeFade);
}

TEST(DrawQueue, LeavingOutWhatLaterOpaqueDrawsCoverChangesNoPixel) {
  // One frame drawn twice: through the queue at once, and handing each draw over by itself.
  Surface held, each;
  auto texture = [](SDL_Renderer* r, int w, int h, Uint32 argb) {
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    std::vector<Uint32> px(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    // Every seventh row, from row 0, has its alpha cut from 0xFF to 0x80, so the textures are not
    // uniform.
    for (std::size_t i = 0; i < px.size(); ++i) px[i] = (i / static_cast<std::size_t>(w)) % 7 == 0 ? argb & 0x80FFFFFFu : argb;
    SDL_UpdateTexture(t, nullptr, px.data(), w * 4);
    return t;
  };
  auto frame = [&](Surface& s, bool flushEach) {
    frontend::sdl::DrawQueue q(s.renderer);
    SDL_Texture* sky = texture(s.renderer, 960, 300, 0xFF4070C0u);
    SDL_Texture* hills = texture(s.renderer, 700, 120, 0xFF30A040u);
    q.Begin(960, 540);
    auto step = [&] {
      // Flushing after a step leaves the queue one draw at a time, so no later draw can make it
      // drop an earlier one. This gives the reference picture.
      if (flushEach) q.Flush();
    };
    q.Clear({0x0E, 0x12, 0x20, 0xFF});
    step();
    q.Copy(sky, {0, 0, 960, 300}, {0, 0, 960, 300}, {255, 255, 255, 255}, true);
    step();
    q.Fill({100, 50, 300, 400}, {200, 40, 40, 120});  // translucent: hides nothing
    step();
    q.SetClip({0, 0, 480, 540});
    q.Copy(hills, {0, 0, 700, 120}, {-100, 200, 700, 120}, {255, 255, 255, 255}, true);  // the left half, clipped
    step();
    q.SetClip({480, 0, 480, 540});
    q.Copy(hills, {0, 0, 700, 120}, {380, 200, 700, 120}, {255, 255, 255, 255}, true);  // the right half
    step();
    q.SetClip({0, 0, 960, 540});
    q.CopyTurned(hills, {300, 150, 200, 100}, {255, 255, 255, 200}, 30, {100, 50});
    step();
    // This opaque fill hides rows 420 to 539, among them the last 30 rows of the translucent box,
    // which ends at 450. What shows above row 420 must still be drawn.
    q.Fill({0, 420, 960, 120}, {90, 90, 90, 255});  // the road
    step();
    q.Copy(sky, {0, 0, 100, 100}, {20, 430, 100, 100}, {255, 200, 200, 180}, false);
    step();
    // Held draws refer to the textures, so the queue and then SDL's own batch are emptied before
    // the textures are destroyed.
    q.Flush();
    SDL_RenderFlush(s.renderer);
    SDL_DestroyTexture(sky);
    SDL_DestroyTexture(hills);
  };
  frame(held, false);
  frame(each, true);
  // Whole pixels are compared, alpha included, with no tolerance.
  int differ = 0;
  for (int y = 0; y < 540; ++y)
    for (int x = 0; x < 960; ++x) differ += held.At(x, y) != each.At(x, y);
  EXPECT_EQ(differ, 0);
  // The pixel shows column 120, row 60 of the second copy, a row of full alpha as 60 % 7 is 4. It
  // is 116 pixels from the middle of the turned copy, whose corners reach 112, so only the hills
  // are there.
  EXPECT_EQ(held.At(500, 260) & 0xFFFFFF, 0x40A030u) << "the hills, drawn in two clipped halves, are there";
}

}  // namespace
}  // namespace longhaul::testing
