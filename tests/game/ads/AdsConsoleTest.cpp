#include <gtest/gtest.h>

#include <string>

#include "tests/game/ads/AdsTestSupport.h"

namespace longhaul::testing::ads {
namespace {

// A player's advert as a console script plays it: wait for the load, open the menu, tap watch,
// wait for the service's answer.
void WatchThroughTheConsole(SceneSession& s) {
  ASSERT_TRUE(FramesUntil(s, [&] { return Interactable(s, "AdHandler.showAdButton"); }, 60));
  EXPECT_EQ(s.Run({{"cmd", "click"}, {"path", "AdHandler.ShowAdMenu"}})["ok"], true);
  s.Frames(1);
  EXPECT_EQ(s.Run({{"cmd", "click"}, {"path", "AdHandler.showAdButton"}})["ok"], true);
  s.Frames(60);  // the answer comes after half a second
}

TEST(AdsConsole, AWatchedAdvertSwitchesTheBonusOn) {
  SceneSession s;
  WatchThroughTheConsole(s);
  const json stuff = s.Get("ModelStuff");
  EXPECT_EQ(stuff["_isAdActive"], true);
  EXPECT_NEAR(stuff["_adTimer"].get<double>(), 180, 0.5);
  EXPECT_EQ(stuff["_adMult"], 2);
}

// At thrust 0.5 the ship makes 0.95 x 10 x 0.5 + 0.5 km/s; the bonus doubles the thrust part.
TEST(AdsConsole, TheBonusDoublesTheThrustPartOfTheShipsSpeed) {
  SceneSession s;
  s.Slider("UIHandler.energySlider", 0.5);
  s.Frames(2);
  EXPECT_EQ(s.Text("UIHandler.speedText"), "V = 5 km/s");
  WatchThroughTheConsole(s);
  s.Frames(1);
  EXPECT_EQ(s.Text("UIHandler.speedText"), "V = 10 km/s");
}

TEST(AdsConsole, ASkippedAdvertScriptedByTheConsoleGrantsNothing) {
  SceneSession s;
  EXPECT_EQ(s.Run({{"cmd", "ad"}, {"next", "skipped"}}), (json{{"ok", true}}));
  WatchThroughTheConsole(s);
  EXPECT_EQ(s.Get("ModelStuff._isAdActive"), false);
  EXPECT_EQ(s.Get("ModelStuff._adMult"), 1);
  s.Frames(120);
  EXPECT_FALSE(Interactable(s, "AdHandler.showAdButton"));
}

TEST(AdsConsole, EachFailureIsScriptedForTheRequestItConcerns) {
  struct Case {
    json command;
    bool reload;  // the service starts when the scene does
    const char* logLine;
    bool grants;  // a failed start is only logged; the service still serves adverts
  };
  const Case cases[] = {
      {{{"cmd", "ad"}, {"next", "load_failed"}, {"message", "Nothing today"}}, false,
       "Error loading Ad Unit Rewarded_Android: NO_FILL - Nothing today", false},
      {{{"cmd", "ad"}, {"next", "show_failed"}}, false,
       "Error showing Ad Unit Rewarded_Android: NOT_READY - The advert could not be shown", false},
      {{{"cmd", "ad"}, {"next", "init_failed"}, {"message", "Offline"}}, true,
       "Ad service initialization failed: INTERNAL_ERROR - Offline", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command.dump());
    SceneSession s;
    ASSERT_EQ(s.Run(c.command)["ok"], true);
    if (c.reload) s.Reload();
    s.Frames(200);
    if (Interactable(s, "AdHandler.showAdButton")) {
      s.Click("AdHandler.ShowAdMenu");
      s.Frames(1);
      s.Click("AdHandler.showAdButton");
      s.Frames(60);
    }
    EXPECT_TRUE(Contains(s.Log(), c.logLine));
    EXPECT_EQ(s.Get("ModelStuff._isAdActive"), c.grants);
  }
}

TEST(AdsConsole, AnUnknownOutcomeOrABadMessageIsRefused) {
  SceneSession s;
  const json unknown = s.Run({{"cmd", "ad"}, {"next", "exploded"}});
  EXPECT_EQ(unknown["ok"], false);
  EXPECT_NE(unknown["error"].get<std::string>().find("unknown advert outcome \"exploded\""), std::string::npos);
  EXPECT_EQ(s.Run({{"cmd", "ad"}})["ok"], false);
  EXPECT_EQ(s.Run({{"cmd", "ad"}, {"next", "load_failed"}, {"message", 3}})["ok"], false);
  EXPECT_EQ(ScriptedAds(s).loadRequests(), 0);
  // Nothing refused was queued: the first load succeeds.
  s.Frames(200);
  EXPECT_TRUE(Interactable(s, "AdHandler.showAdButton"));
}

}  // namespace
}  // namespace longhaul::testing::ads
