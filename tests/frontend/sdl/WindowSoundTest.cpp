#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "tests/frontend/sdl/WindowRun.h"
#include "tests/support/SceneSession.h"

namespace longhaul::testing {
namespace {

constexpr double kRate = 48000;  // the window's device: mono floats at 48 kHz

std::vector<float> ReadSamples(const std::string& path) {
  const std::string bytes = ReadFile(path);
  std::vector<float> samples(bytes.size() / sizeof(float));
  std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
  return samples;
}

// How strong one frequency is in a stretch of samples (Goertzel), per sample squared.
double Power(const std::vector<float>& x, std::size_t from, std::size_t count, double hz) {
  const double c = 2 * std::cos(2 * std::numbers::pi * hz / kRate);
  double s1 = 0, s2 = 0;
  for (std::size_t i = from; i < from + count && i < x.size(); ++i) {
    const double s0 = x[i] + c * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  return (s1 * s1 + s2 * s2 - c * s1 * s2) / (static_cast<double>(count) * static_cast<double>(count));
}

// The first moment, in seconds, from which a tone of that frequency sounds clearly.
std::optional<double> Onset(const std::vector<float>& x, double hz) {
  constexpr std::size_t kWindow = 2400, kHop = 480;  // 50 ms looked at every 10 ms
  for (std::size_t at = 0; at + kWindow <= x.size(); at += kHop)
    if (Power(x, at, kWindow, hz) > 3e-5) return static_cast<double>(at) / kRate;
  return std::nullopt;
}

// The lowest strong pitch between two moments: the hum's, by autocorrelation of the sound
// below a few hundred hertz.
double Pitch(const std::vector<float>& x, double from, double to) {
  constexpr int kStep = 8;
  std::vector<double> low;
  double lp = 0;
  const auto end = std::min(x.size(), static_cast<std::size_t>(to * kRate));
  for (auto i = static_cast<std::size_t>(std::max(0.0, from) * kRate); i < end; ++i) {
    lp += (x[i] - lp) * 0.05;
    if (i % kStep == 0) low.push_back(lp);
  }
  if (low.size() < 600) return 0;
  double mean = 0;
  for (double v : low) mean += v;
  mean /= static_cast<double>(low.size());
  for (double& v : low) v -= mean;
  const double rate = kRate / kStep;
  double best = -2, bestLag = 1;
  for (auto lag = static_cast<std::size_t>(rate / 160); lag < static_cast<std::size_t>(rate / 35); ++lag) {
    double sum = 0, energy = 0;
    for (std::size_t i = 0; i + lag < low.size(); ++i) {
      sum += low[i] * low[i + lag];
      energy += low[i] * low[i];
    }
    if (energy > 0 && sum / energy > best) {
      best = sum / energy;
      bestLag = static_cast<double>(lag);
    }
  }
  return rate / bestLag;
}

// A few seconds of play recorded by SDL's disk driver: standing with the engine on, driving
// off, then on the clicker a tap, a purchase and a passed goal, a second apart or less.
TEST(WindowSound, TheHumRisesWithTheSpeedAndATapAPurchaseAndAPassedGoalEachSound) {
  TempFolder folder;
  const std::string script = folder.path() + "/script.jsonl", raw = folder.path() + "/sound.raw";
  std::ofstream(script) << R"({"frame":2,"cmd":"key","name":"Escape"})" "\n"
                        << R"({"frame":3,"cmd":"set","path":"ModelMoney._money","value":1000})" "\n"
                        << R"({"frame":90,"cmd":"pointer_down","path":"//GasPedal"})" "\n"
                        << R"({"frame":330,"cmd":"key","name":"3"})" "\n"
                        << R"({"frame":330,"cmd":"tap","path":"Clicker/Finance/MoneyTap"})" "\n"
                        << R"({"frame":375,"cmd":"tap","path":"Clicker/BuyCard/BuyButton"})" "\n"
                        << R"({"frame":420,"cmd":"set","path":"ModelMoney._goalDistance","value":1e9})" "\n";
  const auto [rc, out] = Sh(std::string(kNoDriverLeaks) + "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" +
                            Quote(raw) + " " + Folders(folder) + Window() + " --data-dir " + Quote(folder.path() + "/data") +
                            " --seed 1 --frames 480 --tab road --script " + Quote(script));
  ASSERT_EQ(rc, 0) << out;
  ASSERT_EQ(out.find("was refused"), std::string::npos) << out;
  if (out.find("No sound") != std::string::npos) GTEST_SKIP() << "this SDL has no disk audio driver: " << out;
  const std::vector<float> x = ReadSamples(raw);
  ASSERT_GT(x.size(), static_cast<std::size_t>(7 * kRate)) << "the recording keeps step with the frames";

  // Each sound by a note of its own: the tap's 660 Hz, the till's high bell, the chime's A.
  const std::optional<double> tap = Onset(x, 660), purchase = Onset(x, 1174.7), chime = Onset(x, 1760);
  ASSERT_TRUE(tap) << "the clicker's tap sounds";
  ASSERT_TRUE(purchase) << "the purchase sounds";
  ASSERT_TRUE(chime) << "the passed goal sounds";
  EXPECT_NEAR(*purchase - *tap, 0.75, 0.35);
  EXPECT_NEAR(*chime - *tap, 1.5, 0.35);

  // The tap came four seconds after the gas went down, and a second and a half of standing
  // before that.
  const double standing = Pitch(x, *tap - 5.3, *tap - 4.2), driving = Pitch(x, *tap - 0.9, *tap - 0.2);
  EXPECT_NEAR(standing, 46, 6) << "the hum idles low";
  EXPECT_GT(driving, standing * 1.2) << "and rises as the car gathers speed";
}

}  // namespace
}  // namespace longhaul::testing
