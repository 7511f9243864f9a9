#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/core/NumberFormat.h"

#include "tests/support/SceneQueries.h"

namespace longhaul::testing::road {
namespace {

// A player's first session and the return after an absence, through console commands only.
TEST(RoadTripSession, DriveEarnUpgradeLeaveAndComeBack) {
  TempFolder folder;
  SceneSession::Options options;
  options.dataDir = folder.path();
  options.developerTools = true;  // the cheat money and the push of the debug panel
  double distanceAtQuit = 0;
  float speedAtQuit = 0;
  {
    SceneSession s(options);
    s.PointerDown("//GasPedal");
    s.Frames(3600);
    EXPECT_EQ(s.Text("CarBalanceManager.moneyText"), "$12");
    s.PointerUp("//GasPedal");
    s.PointerDown("//BrakePedal");
    s.Frames(300);
    s.PointerUp("//BrakePedal");
    s.Frames(1);
    ASSERT_EQ(GetFloat(s, "ModelMoney._speed"), 0.0f);

    s.Toggle("GarageManager.garageButton", true);
    s.Toggle("//DebugSwitch", true);
    s.Frames(1);
    s.Click("GameManager.AddCheatMoney");
    s.Frames(1);
    EXPECT_EQ(s.Control("GarageManager.upgradeMS")["interactable"], true);
    s.Click("GarageManager.UpgradeMaxSpeed");
    s.Frames(1);
    EXPECT_EQ(GetDouble(s, "ModelMoney._money"), 1012.0 - 100.0);
    EXPECT_EQ(s.Text("GarageManager.uSpeedLvl"), "lvl. 1");
    EXPECT_EQ(s.Text("GarageManager.upgradeMSText"), "$150.00");

    // Leave while rolling, so the absence has a distance.
    s.Click("CarManager.GasAppliedContiniuos");
    s.Frames(1);
    distanceAtQuit = GetDouble(s, "ModelMoney._distance");
    speedAtQuit = GetFloat(s, "ModelMoney._speed");
    s.Quit();
  }
  ASSERT_EQ(speedAtQuit, 0.0f) << "the push reaches only the live speed, so the saved speed is 0";

  // A second visit: the car is left rolling at 15 m/s, and the player comes back 100 s later.
  double moneyDistance = 0;
  {
    SceneSession s(options);
    s.Frames(1, 0);
    s.Set("ModelMoney._speed", 15);
    moneyDistance = GetDouble(s, "ModelMoney._moneyDistance");
    s.Quit();
  }
  SceneSession back(options);
  back.ClockAdvance(100);
  back.Frames(1, 0);
  const double paid = std::trunc((moneyDistance + 1500) / 1000) * 12;
  EXPECT_EQ(GetDouble(back, "ModelMoney._distance"), distanceAtQuit + 1500);
  EXPECT_EQ(back.Text("OfflineManager.offlineText"),
            "While you were offline you drove\n<size=100>1500</size>m\nand earned\n<size=100>$</size><size=100>" +
                core::FormatFixed(paid, 0) + "</size>");
  EXPECT_TRUE(Active(back, "OfflineManager.offlineMenu"));
}

}  // namespace
}  // namespace longhaul::testing::road
