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
  EXPECT_EQ(icon.At(32, 32).a, 255);

  std::ofstream(folder.path() + "/bad.png", std::ios::binary) << "\x89PNG\r\n\x1a\n garbage";
  EXPECT_FALSE(frontend::PngImage::Read(folder.path() + "/bad.png", error));
  EXPECT_FALSE(frontend::PngImage::Read(folder.path() + "/none.png", error));
  EXPECT_FALSE(frontend::PngImage::Write(folder.path() + "/no/such/dir/x.png", icon, error));
}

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
  synth.Play(frontend::Cue::Coin);
  EXPECT_EQ(Loudest(synth, 800), 0.0f);
  synth.SetMuted(false);
  synth.SetHum(true, 0.5f);
  EXPECT_GT(Loudest(synth, 8000), 0.005f);
  synth.SetHum(true, NAN);
  EXPECT_LE(Loudest(synth, 800), 1.0f);
  for (int i = 0; i < 100; ++i) synth.Play(frontend::Cue::Click);
  EXPECT_LE(synth.voices(), 32u) << "a burst of clicks cannot pile up voices";
}

}  // namespace
}  // namespace longhaul::testing
