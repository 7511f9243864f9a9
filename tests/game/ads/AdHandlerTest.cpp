/*
 * Tests the timed ad bonus by writing its state straight into the model, stepping a scene by
 * frames of chosen length, and reading back the timer, the multiplier and the controls that show
 * them. AdHandler::instance is read only once a SceneSession exists, as the handler belongs to the
 * scene. Changes and clicks are followed by a frame before their effect is checked.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/Button.h"
#include "engine/Image.h"
#include "game/ads/AdHandler.h"
#include "tests/game/ads/AdsTestSupport.h"

namespace longhaul::testing::ads {
namespace {

using ::longhaul::ads::AdHandler;

// Puts the model into a running double bonus without opening the menu or watching anything; the
// next frame starts the countdown.
void StartBonus(SceneSession& s, double timer) {
  s.Set("ModelStuff._isAdActive", true);
  s.Set("ModelStuff._adTimer", timer);
  s.Set("ModelStuff._adMult", 2);
}

TEST(AdHandler, ARunningBonusCountsDownInSinglePrecisionAndLocksTheMenu) {
  SceneSession s;
  StartBonus(s, 100);
  s.Frames(1, 0.3f);
  // Worked out in float because the comparison is exact: the same subtraction in double gives a
  // slightly different number. About 99.7 of 180 seconds remain, so the bar and both glows stand
  // near 0.554.
  const float left = 100.0f - 0.3f;
  EXPECT_EQ(GetFloat(s, "ModelStuff._adTimer"), left);
  EXPECT_EQ(GetDouble(s, "ModelStuff._adMult"), 2.0);
  const AdHandler& handler = *AdHandler::instance;
  EXPECT_EQ(handler.adProgressBar->fillAmount(), left / 180.0f);
  EXPECT_EQ(handler.adThrustOne->color.a, left / 180.0f);
  EXPECT_EQ(handler.adThrustTwo->color.a, left / 180.0f);
  EXPECT_EQ(handler.iconAd->color, handler.adIconActive) << "tinted when the handler started";
  EXPECT_FALSE(Interactable(s, kOpenButton));
  s.Click(kOpenMenu);
  s.Frames(1, 0.3f);
  EXPECT_FALSE(Active(s, kMenu)) << "the menu stays shut while the bonus runs";
}

TEST(AdHandler, TheBonusEndsOnTheFrameItsTimerIsNoLongerAboveZero) {
  struct Case {
    const char* name;
    // JSON rather than a double, so that a case can also hold the text "NaN".
    nlohmann::ordered_json timer;
    float dt;
  };
  const Case cases[] = {
      {"passes zero: 0.01 s left, a 0.02 s frame", 0.01, 0.02f},
      {"reaches zero exactly", 0.5, 0.5f},
      {"none left in the save", 0, 0.1f},
      {"a damaged save's timer that is not a number", "NaN", 0.1f},
  };
  // The timers come to about -0.01, 0, -0.1 and not a number. The last fails every comparison, so
  // the bonus has to end when the timer is not above zero; a check for zero or less would let it
  // run for good.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneSession s;
    s.Set("ModelStuff._isAdActive", true);
    s.Set("ModelStuff._adTimer", c.timer);
    s.Set("ModelStuff._adMult", 2);
    s.Frames(1, c.dt);
    EXPECT_EQ(s.Get("ModelStuff._isAdActive"), false);
    EXPECT_EQ(GetDouble(s, "ModelStuff._adMult"), 1.0);
    const AdHandler& handler = *AdHandler::instance;
    EXPECT_EQ(handler.iconAd->color, handler.adIconInactive);
    EXPECT_EQ(handler.adProgressBar->fillAmount(), 0.0f);
    EXPECT_EQ(handler.adThrustOne->color.a, 0.0f) << "a glow never goes below transparent";
    EXPECT_EQ(handler.adThrustTwo->color.a, 0.0f);
    s.Frames(1, c.dt);
    EXPECT_TRUE(Interactable(s, kOpenButton)) << "the menu opens again from the next frame";
  }
  SceneSession s;
  StartBonus(s, 0.01);
  s.Frames(1, 0.02f);
  EXPECT_EQ(GetFloat(s, "ModelStuff._adTimer"), 0.01f - 0.02f) << "the timer is left where it fell";
}

TEST(AdHandler, ASavedBonusOf90SecondsRunsOnAfterARestartWithTheIconLit) {
  TempFolder folder;
  SceneSession::Options options;
  options.dataDir = folder.path();
  {
    // The inner scope destroys this session before the next one opens the same data folder.
    SceneSession s(options);
    StartBonus(s, 90);
    s.Quit();
  }
  SceneSession s(options);
  const AdHandler& handler = *AdHandler::instance;
  EXPECT_EQ(handler.iconAd->color, handler.adIconInactive) << "as the scene made it, before the start";
  // A frame of zero length lets the handler start without using up any of the 90 seconds.
  s.Frames(1, 0);
  EXPECT_EQ(handler.iconAd->color, handler.adIconActive);
  EXPECT_EQ(GetFloat(s, "ModelStuff._adTimer"), 90.0f);
  // 179 * 0.5 = 89.5 seconds, which leaves exactly 0.5. Halves have no rounding error in a float,
  // so the next frame reaches zero exactly.
  s.Frames(179, 0.5f);
  EXPECT_EQ(s.Get("ModelStuff._isAdActive"), true);
  EXPECT_EQ(GetDouble(s, "ModelStuff._adMult"), 2.0);
  EXPECT_EQ(GetFloat(s, "ModelStuff._adTimer"), 0.5f);
  s.Frames(1, 0.5f);
  EXPECT_EQ(s.Get("ModelStuff._isAdActive"), false);
  EXPECT_EQ(GetDouble(s, "ModelStuff._adMult"), 1.0);
  EXPECT_EQ(handler.iconAd->color, handler.adIconInactive);
}

TEST(AdHandler, TheMenuButtonsOpenAndCloseTheMenuWithItsFader) {
  SceneSession s;
  s.Frames(1, 0);
  EXPECT_FALSE(Active(s, kMenu));
  EXPECT_FALSE(Active(s, kFader));
  s.Click(kOpenMenu);
  s.Frames(1);
  EXPECT_TRUE(Active(s, kMenu));
  EXPECT_TRUE(Active(s, kFader));
  s.Click("AdHandler.CloseAdMenu");
  s.Frames(1);
  EXPECT_FALSE(Active(s, kMenu));
  EXPECT_FALSE(Active(s, kFader));
  EXPECT_EQ(s.Control("AdHandler.showAdButton")["path"], s.Control(kWatch)["path"]) << "one watch button";
}

}  // namespace
}  // namespace longhaul::testing::ads
