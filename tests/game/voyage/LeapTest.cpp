#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/ui/ConfirmDialog.h"
#include "game/voyage/PrestigeHandler.h"
#include "tests/game/voyage/VoyageRig.h"

namespace longhaul::testing::voyage {
namespace {

using longhaul::voyage::PrestigeHandler;

TEST(Leap, TheBonusAfterALeapGrowsWithTheRootOfTheLifetimeDistance) {
  struct Case {
    double lifeTime;
    const char* shown;
  };
  const Case cases[] = {
      {0, "100%"},
      {54e6, "173%"},
      {1e8, "200%"},
      {1e10, "1.10<size=80%> K</size>%"},
      // A damaged distance counts as 0 instead of spreading a NaN.
      {-5e6, "100%"},
      {std::nan(""), "100%"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lifeTime);
    SceneSession s;
    s.Set("ModelStuff._lifeTimeDistance", c.lifeTime);
    s.Frames(1, 0);
    // Drawn before it is computed: the first frame shows 0.
    EXPECT_EQ(s.Text("PrestigeHandler.bonusAfterText"), "0%");
    EXPECT_EQ(s.Text("PrestigeHandler.currentBonusText"), "100%");
    s.Frames(1, 0);
    EXPECT_EQ(s.Text("PrestigeHandler.bonusAfterText"), c.shown);
  }
}

TEST(Leap, TheButtonUnlocksOnlyAboveTheDistanceOfChapterTwo) {
  SceneSession s;
  s.Frames(1, 0);
  for (const double distance : {0.0, 54e6, 54e6 + 0.01, 54e6}) {
    SCOPED_TRACE(distance);
    s.Set("ModelStuff._distance", distance);
    s.Frames(1, 0);
    const bool open = distance > 54e6;
    EXPECT_EQ(Interactable(s, "PrestigeHandler.buttonPrestige"), open);
    EXPECT_EQ(s.Text("PrestigeHandler.buttonText"), open ? "Do a Leap" : "Complete Chapter 2 to unlock this.");
  }
  // The lifetime distance does not unlock it.
  s.Set("ModelStuff._lifeTimeDistance", 1e12);
  s.Frames(1, 0);
  EXPECT_FALSE(Interactable(s, "PrestigeHandler.buttonPrestige"));
}

TEST(Leap, ThePressChecksTheDistanceAgainBeforeItAsks) {
  SceneSession s;
  s.Set("ModelStuff._distance", 6e7);
  s.Frames(1, 0);
  s.Set("ModelStuff._distance", 100);  // fallen again before the press arrives
  ComponentAt<PrestigeHandler>(s, "Voyage/Leap").AskLeap();
  EXPECT_FALSE(ui::ConfirmDialog::instance->IsOpen());
}

TEST(Leap, APlayersLeapThroughTheLabAndTheDialog) {
  SceneSession s;
  constexpr double kLifeTime = 9e7;
  s.Set("ModelStuff._distance", 6e7);
  s.Set("ModelStuff._lifeTimeDistance", kLifeTime);
  s.Set("ModelStuff._researchPoints", 5000);
  s.Set("ModelStuff._engineLevel", 4);
  s.Set("ModelPrestige._prestigeMult", 2.5);
  s.Set("ModelMoney._money", 700);
  // Frames of no time: the ship adds nothing to the lifetime distance meanwhile.
  s.Click("UIHandler.OpenRL");
  s.Frames(1, 0);
  s.Click("UIHandler.QJTab");
  s.Frames(1, 0);
  EXPECT_TRUE(Active(s, "PrestigeHandler.buttonPrestige"));
  EXPECT_TRUE(Interactable(s, "PrestigeHandler.buttonPrestige"));
  EXPECT_EQ(s.Text("PrestigeHandler.buttonText"), "Do a Leap");
  s.Click("PrestigeHandler.buttonPrestige");
  s.Frames(1, 0);
  ASSERT_TRUE(Active(s, "ConfirmDialog.confirmButton"));
  const std::string message = s.Text("ConfirmDialog.messageText");
  EXPECT_NE(message.find("\nResearch bonus after the leap: 195%"), std::string::npos) << message;
  EXPECT_EQ(message.substr(0, message.find('\n')), "Leap?") << "the question names the leap, not the prestige";
  s.Click("ConfirmDialog.confirmButton");
  s.Frames(1, 0);  // the scene reloads at the end of this frame
  s.Frames(1, 0);

  EXPECT_EQ(GetDouble(s, "ModelStuff._prestigeBonus"), std::sqrt(kLifeTime / 1e10) * 10 + 1);
  EXPECT_EQ(GetDouble(s, "ModelStuff._lifeTimeDistance"), kLifeTime);
  EXPECT_EQ(GetDouble(s, "ModelPrestige._prestigeMult"), 2.5);
  EXPECT_EQ(GetDouble(s, "ModelStuff._newEngineCost"), 999999999);
  EXPECT_EQ(GetDouble(s, "ModelStuff._distance"), 0);
  EXPECT_EQ(s.Get("ModelStuff._bigGoal"), 0);
  EXPECT_EQ(s.Get("ModelStuff._engineLevel"), 0);
  EXPECT_EQ(GetDouble(s, "ModelStuff._researchPoints"), 99);
  EXPECT_EQ(GetDouble(s, "ModelMoney._money"), 0);
  // The new voyage has its mission and its closed lab; the leap is locked again.
  EXPECT_EQ(s.Get("ModelStuff._missionActive"), true);
  EXPECT_FALSE(Active(s, "UIHandler.RLMenu"));
  EXPECT_FALSE(Interactable(s, "PrestigeHandler.buttonPrestige"));
  EXPECT_EQ(s.Text("PrestigeHandler.currentBonusText"), "195%");
  EXPECT_TRUE(Faults(s).empty());
}

TEST(Leap, ANewGameThatLeapsKeepsTheClickerMultiplierAtOne) {
  SceneSession s;
  s.Set("ModelStuff._distance", 6e7);
  s.Frames(1, 0);
  s.Click("UIHandler.OpenRL");
  s.Frames(1, 0);
  s.Click("UIHandler.QJTab");
  s.Frames(1, 0);
  s.Click("PrestigeHandler.buttonPrestige");
  s.Frames(1, 0);
  s.Click("ConfirmDialog.confirmButton");
  s.Frames(2, 0);
  EXPECT_EQ(GetDouble(s, "ModelPrestige._prestigeMult"), 1);
}

// A batch under way is lost by a leap: the confirmation's frame must not pay it into the new
// voyage. Source for one batch at once, the leap asked and confirmed so that the batch's fifth
// second ends in the frame of the confirmation.
TEST(Leap, ABatchThatEndsInTheFrameOfTheLeapIsLostAndNotPaidIntoTheNewVoyage) {
  constexpr float kFrame = 0.1f;
  const auto start = [&](SceneSession& s) {
    s.Set("ModelStuff._source", 100);
    s.Set("ModelStuff._distance", 54000001);
    SetThrust(s, 0.5);
    s.Frames(1, kFrame);  // the batch starts
    s.Click("UIHandler.OpenRL");
    s.Frames(1, kFrame);
    s.Click("UIHandler.QJTab");
    s.Frames(1, kFrame);
    s.Click("PrestigeHandler.buttonPrestige");
    s.Frames(47, kFrame);
  };
  // Without the leap, the batch pays in the very next frame.
  SceneSession twin;
  start(twin);
  const double before = GetDouble(twin, "ModelStuff._fuel");
  twin.Frames(1, kFrame);
  ASSERT_NEAR(GetDouble(twin, "ModelStuff._fuel"), before + 1 - 0.005, 1e-9);

  SceneSession s;
  start(s);
  ASSERT_TRUE(Active(s, "ConfirmDialog.confirmButton"));
  s.Click("ConfirmDialog.confirmButton");
  s.Frames(1, kFrame);  // the batch's last frame; the scene reloads at its end
  EXPECT_EQ(GetDouble(s, "ModelStuff._fuel"), 10);
  SetThrust(s, 0.5);
  s.Frames(1, kFrame);
  EXPECT_NEAR(GetDouble(s, "ModelStuff._fuel"), 9.995, 1e-9);
  EXPECT_TRUE(Faults(s).empty());
}

}  // namespace
}  // namespace longhaul::testing::voyage
