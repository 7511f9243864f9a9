/*
 * Checks the window's icons by their pixels and its sound by its samples, so neither a screen nor
 * a sound device is needed. Icons are generated in memory and, in one test, sent through a PNG
 * file and back, while the synth is rendered into a buffer whose peak tells sound from silence.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <vector>

#include "frontend/shell/AppIcon.h"
#include "frontend/shell/PngImage.h"
#include "frontend/shell/Synth.h"
#include "tests/support/SceneSession.h"

namespace longhaul::testing {
namespace {

TEST(Pictures, APngReadsBackPixelForPixelAndADamagedOneIsRefused) {
  TempFolder folder;
  const frontend::RgbaImage icon = frontend::MakeAppIcon(64);
  const std::string path = folder.path() + "/icon.png";
  std::string error;
  ASSERT_TRUE(frontend::PngImage::Write(path, icon, error)) << error;
  const auto back = frontend::PngImage::Read(path, error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->width, 64);
  EXPECT_EQ(back->pixels, icon.pixels);
  EXPECT_EQ(icon.At(0, 0).a, 0) << "the rounded corner is transparent";
  // The middle must be opaque, so an image that is transparent throughout cannot pass the corner
  // check.
  EXPECT_EQ(icon.At(32, 32).a, 255);

  // The file begins with a genuine PNG signature, so it has to be refused for what follows. The
  // temporary stream closes at the end of the statement, which puts the bytes on disk before the
  // read.
  std::ofstream(folder.path() + "/bad.png", std::ios::binary) << "\x89PNG\r\n\x1a\n garbage";
  EXPECT_FALSE(frontend::PngImage::Read(folder.path() + "/bad.png", error));
  EXPECT_FALSE(frontend::PngImage::Read(folder.path() + "/none.png", error));
  EXPECT_FALSE(frontend::PngImage::Write(folder.path() + "/no/such/dir/x.png", icon, error));
}

// A launcher cuts a maskable icon to its own shape, keeping at least the circle of 0.4 of the
// size around the centre: the picture must fill the square, and what matters must stay inside.
TEST(Pictures, TheMaskableIconFillsItsSquareAndKeepsTheCarAndTheSunInsideTheSafeCircle) {
  constexpr int kSize = 192;
  const frontend::RgbaImage icon = frontend::MakeMaskableAppIcon(kSize);
  ASSERT_EQ(icon.width, kSize);
  int car = 0, sun = 0, outside = 0, seeThrough = 0;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const auto p = icon.At(x, y);
      if (p.a != 255) ++seeThrough;
      // The picture is judged by colour alone: strong red counts as car and bright yellow as sun.
      // A change to the icon's palette has to keep within these limits or move them.
      const bool isCar = p.r > 200 && p.g < 90 && p.b < 100;
      const bool isSun = p.r > 240 && p.g > 215 && p.b < 170;
      car += isCar;
      sun += isSun;
      // The half measures from the pixel's centre, which keeps both sides equal: x 0 gives -95.5
      // and x 191 gives 95.5. The limit is 0.4 * 192 = 76.8.
      const float dx = static_cast<float>(x) + 0.5f - kSize / 2.0f, dy = static_cast<float>(y) + 0.5f - kSize / 2.0f;
      if ((isCar || isSun) && std::hypot(dx, dy) > 0.4f * kSize) ++outside;
    }
  EXPECT_EQ(seeThrough, 0) << "no corner is cut: the launcher cuts its own";
  // At least 1228 pixels must be car and 368 sun, so an icon lacking either cannot pass the circle
  // check by having nothing outside.
  EXPECT_GT(car, kSize * kSize / 30) << "the car is there";
  EXPECT_GT(sun, kSize * kSize / 100) << "the sun is there";
  EXPECT_EQ(outside, 0) << "pixels of the car or the sun outside the safe circle";
}

// Rendering moves the synth forward, so successive calls hear successive stretches of sound. At
// 8000 samples a second, 800 frames are a tenth of a second.
float Loudest(frontend::Synth& synth, int frames) {
  std::vector<float> buffer(static_cast<std::size_t>(frames));
  synth.Render(buffer.data(), frames);
  float peak = 0;
  for (float v : buffer) peak = std::max(peak, std::fabs(v));
  return peak;
}

TEST(Sound, CuesAndTheHumSoundUnlessMuted) {
  frontend::Synth synth(8000);
  EXPECT_EQ(Loudest(synth, 800), 0.0f) << "silent until asked";
  synth.Play(frontend::Cue::Chime);
  EXPECT_GT(Loudest(synth, 800), 0.05f);
  synth.SetMuted(true);
  // The cue is started while muted, so this covers new sounds as well as the chime that came
  // before.
  synth.Play(frontend::Cue::Coin);
  EXPECT_EQ(Loudest(synth, 800), 0.0f);
  synth.SetMuted(false);
  synth.SetHum(true, 0.5f);
  EXPECT_GT(Loudest(synth, 8000), 0.005f);
  synth.SetHum(true, NAN);
  EXPECT_LE(Loudest(synth, 800), 1.0f);
  // All hundred clicks start with no rendering between them, so none can finish and make room for
  // the next.
  for (int i = 0; i < 100; ++i) synth.Play(frontend::Cue::Click);
  EXPECT_LE(synth.voices(), 32u) << "a burst of clicks cannot pile up voices";
}

}  // namespace
}  // namespace longhaul::testing
