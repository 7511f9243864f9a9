/*
 * Plays through the conditions that show and dismiss the first-time hints, watching both the
 * screen and the stored record. Each hint's visibility is read from its plate, while the settings
 * hold one bit per finished hint in hintsDone. The tests set records to reach a condition quickly,
 * then run frames so that the scene can react before they look. They cover the normal order, the
 * mission boost hint, and switching hints off and on again.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/core/FirstHint.h"
#include "tests/support/SceneQueries.h"

namespace longhaul::testing {
namespace {

using core::FirstHint;

bool Shown(SceneSession& s, const std::string& hint) { return Active(s, hint + "/Plate"); }
// A settings command with no other field serves here as a read; the tests below add fields to the
// same command to change them.
int Done(SceneSession& s) { return s.Run({{"cmd", "settings"}})["value"]["hintsDone"].get<int>(); }

constexpr const char* kDrive = "Road/Hints/DriveHint";
constexpr const char* kThrust = "Voyage/Hints/ThrustHint";
constexpr const char* kSource = "Voyage/Hints/SourceHint";
constexpr const char* kResearch = "Voyage/Hints/ResearchHint";
constexpr const char* kTap = "Clicker/Hints/TapHint";
constexpr const char* kBuy = "Clicker/Hints/BuyHint";

// Each hint shows until what it asks for is done, and never again: not after a reload, not
// when the game is reset to where the hint would apply again.
TEST(FirstHints, EachShowsUntilDoneAndNeverAgain) {
  SceneSession s;
  s.Frames(1);
  EXPECT_TRUE(Shown(s, kDrive));
  // The two hidings that follow are temporary. The hint must come back afterwards, so being
  // covered or replaced must not count as done.
  s.Toggle("GarageManager.garageButton", true);
  s.Frames(1);
  EXPECT_FALSE(Shown(s, kDrive)) << "the garage's panel opens over it";
  s.Toggle("GarageManager.garageButton", false);
  s.Set("ModelMoney._fuel", 0.0);
  s.Frames(1);
  EXPECT_FALSE(Shown(s, kDrive)) << "an empty tank's warning says what to do instead";
  s.Set("ModelMoney._fuel", 10.0);
  // One metre short of the 1000 the hint waits for, so a short press of the gas crosses it.
  s.Set("ModelMoney._distance", 999.0);
  s.Frames(2);
  EXPECT_TRUE(Shown(s, kDrive)) << "kept on screen until the first kilometre";
  s.PointerDown("//GasPedal");
  // FramesUntil steps 0.1 s a frame by default, so 600 frames allow a minute of game time. ASSERT
  // ends the test here, since the later steps need this distance.
  ASSERT_TRUE(FramesUntil(s, [&] { return GetDouble(s, "ModelMoney._distance") >= 1000; }, 600));
  s.PointerUp("//GasPedal");
  s.Frames(1);
  EXPECT_FALSE(Shown(s, kDrive));
  EXPECT_EQ(Done(s), FirstHint::kDrive);
  // With the distance back at zero the hint's own condition would hold again, so only the stored
  // bit can keep it hidden after the reload.
  s.Set("ModelMoney._distance", 0.0);
  s.Reload();
  s.Frames(2);
  EXPECT_FALSE(Shown(s, kDrive)) << "done once is done for good";

  // The ship's three, one at a time: the drag, then the two explanations.
  EXPECT_TRUE(Shown(s, kThrust));
  EXPECT_FALSE(Shown(s, kSource));
  s.Slider("//ThrustSlider", 0.3);
  s.Frames(2);
  EXPECT_FALSE(Shown(s, kThrust));
  ASSERT_TRUE(Shown(s, kSource));
  EXPECT_FALSE(Shown(s, kResearch));
  s.Click(std::string(kSource) + "/Plate");
  s.Frames(2);
  EXPECT_FALSE(Shown(s, kSource));
  ASSERT_TRUE(Shown(s, kResearch));
  // Unlike the source hint, which is dismissed by a click on its plate, this one goes when the lab
  // itself is opened.
  s.Click("UIHandler.OpenRL");
  s.Frames(2);
  s.Click("UIHandler.CloseRL");
  s.Frames(2);
  EXPECT_FALSE(Shown(s, kResearch)) << "the lab, once opened, needs no hint";

  // The clicker's two: the tap, then the first level.
  EXPECT_TRUE(Shown(s, kTap));
  EXPECT_FALSE(Shown(s, kBuy));
  s.Click("FinanceController.AddMoney");
  s.Frames(2);
  EXPECT_FALSE(Shown(s, kTap));
  EXPECT_FALSE(Shown(s, kBuy)) << "Buy is greyed while the level costs more than the balance";
  s.Set("ModelMoney._money", 100.0);
  s.Frames(2);
  EXPECT_TRUE(Shown(s, kBuy));
  s.Click("FinanceController.UpgradeButton");
  s.Frames(2);
  EXPECT_FALSE(Shown(s, kBuy));
  // An exact comparison: all six bits are set, and the boost bit must still be clear because no
  // mission was finished in this session.
  EXPECT_EQ(Done(s), FirstHint::kDrive | FirstHint::kThrust | FirstHint::kSource | FirstHint::kResearch |
                         FirstHint::kTap | FirstHint::kBuy);
}

TEST(FirstHints, BoostIsExplainedWhileAFinishedMissionWaitsForIt) {
  SceneSession s;
  s.Frames(1);
  constexpr const char* kBoost = "Voyage/Hints/BoostHint";
  EXPECT_FALSE(Shown(s, kBoost)) << "nothing to claim yet";
  // Raising the progress to the mission's own target finishes it without playing, whatever amount
  // the session drew.
  s.Set("ModelStuff._questCurrent", GetDouble(s, "ModelStuff._questAmount"));
  s.Frames(2);
  ASSERT_TRUE(Shown(s, kBoost));
  s.Click("QuestHandler.CompleteMission");
  s.Frames(2);
  EXPECT_FALSE(Shown(s, kBoost));
  // Masked to the one bit, so the check does not depend on the state of the other hints.
  EXPECT_EQ(Done(s) & FirstHint::kBoost, FirstHint::kBoost);
}

TEST(FirstHints, ShowHintsOffHidesThemAndOnAgainBringsEveryOneBack) {
  SceneSession s;
  s.Frames(1);
  // Writes the mask directly, marking two hints as done without playing them.
  s.Run({{"cmd", "settings"}, {"hintsDone", FirstHint::kDrive | FirstHint::kTap}});
  s.Set("ModelMoney._money", 100.0);  // enough for a level, so Buy can be pressed
  s.Frames(2);
  EXPECT_FALSE(Shown(s, kDrive));
  EXPECT_TRUE(Shown(s, kBuy));
  EXPECT_EQ(s.Run({{"cmd", "settings"}, {"showHints", false}})["ok"], true);
  s.Frames(1);
  for (const char* hint : {kDrive, kThrust, kSource, kResearch, kTap, kBuy}) EXPECT_FALSE(Shown(s, hint)) << hint;
  // A player far past the first kilometre and the first tap gets them back all the same.
  s.Set("ModelMoney._distance", 5000.0);
  s.Set("ModelPrestige._moneyStolen", 80.0);
  s.Run({{"cmd", "settings"}, {"showHints", true}});
  s.Frames(3);
  // Turning hints back on clears the whole mask, including the two bits stored at the start.
  EXPECT_EQ(Done(s), 0);
  EXPECT_TRUE(Shown(s, kDrive)) << "until one more kilometre";
  EXPECT_TRUE(Shown(s, kThrust));
  EXPECT_TRUE(Shown(s, kTap));
  // The 80 already in the record did not count as done, so it takes a new tap to dismiss the hint.
  s.Click("FinanceController.AddMoney");
  s.Frames(2);
  EXPECT_FALSE(Shown(s, kTap));
}

}  // namespace
}  // namespace longhaul::testing
