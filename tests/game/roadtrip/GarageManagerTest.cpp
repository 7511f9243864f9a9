/*
 * Plays the garage screen through a scripted scene: a test writes money, fuel or speed, clicks
 * bound methods or flips toggles, runs frames, then compares records, label texts, control states
 * and animation counts. Clicks and toggles are followed by a frame before their screen effects are
 * read, and a frame of length 0 lets them take effect without any road time passing. Prices and
 * car values are compared exactly, so the expected numbers are built with the same mix of single
 * and double precision as the stored fields. Each test starts from its own session, so no purchase
 * carries over.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/NumberFormat.h"
#include "game/roadtrip/CarManager.h"
#include "game/roadtrip/GarageManager.h"
#include "tests/support/SceneQueries.h"

namespace longhaul::testing::road {
namespace {

// Widens a single-precision literal without correcting it: W(1.1f) is about 1.10000002, not 1.1.
// The exact comparisons below need that small error, so replacing W(1.1f) by 1.1 would make them
// fail.
constexpr double W(float f) { return static_cast<double>(f); }

// Buys each upgrade three times and tracks money, price and property alongside. For the top speed
// the prices 100, 150 and 225 leave 999525 of the million, and the next price is 337.5.
TEST(Garage, PricesGrowGeometricallyAndEachPurchaseRaisesItsProperty) {
  struct Case {
    const char* buy;         // the bound method
    const char* property;    // ModelMoney field it changes
    // Decides both the type the expected value is accumulated in and the getter that reads it
    // back, because rounding after every step differs between float and double.
    bool single;             // the property is single precision
    double start;            // its starting value
    double factor;           // multiplied by (divided by, when dividing)
    // Set for the fuel use alone, where an improvement means a smaller number: 0.001 becomes about
    // 0.000926 after one purchase.
    bool divide;
    const char* priceField;
    double price;
    double growth;
    const char* levelField;  // ModelUpgrades
    const char* levelLabel;  // GarageManager field
    const char* priceLabel;
  };
  const Case cases[] = {
      {"UpgradeMoneyPerDistance", "_cashForDistance", false, 12, W(1.1f), false, "_upgradeMoneyDistance", 100,
       W(1.7f), "_distanceMoneyLevel", "uMoneyLvl", "upgradeMoneyText"},
      {"UpgradeMaxSpeed", "_maxSpeed", true, 20, 1.08, false, "_upgradeMaxSpeed", 100, 1.5, "_maxSpeedLevel",
       "uSpeedLvl", "upgradeMSText"},
      {"UpgradeAcceleration", "_acceleration", true, 2, 1.09, false, "_upgradeAccel", 105, W(1.8f),
       "_accelerationLevel", "uAccLvl", "upgradeAccText"},
      {"UpgradeBrakes", "_brakeaccel", true, 5, 1.07, false, "_upgradeBrake", 140, W(1.6f), "_brakeLevel",
       "uBrakesLvl", "upgradeBrakesText"},
      {"UpgradeFuelVolume", "_fuelVolume", false, 30, W(1.05f), false, "_upgradeFuelV", 200, 1.5,
       "_fuelVolumeLevel", "uFVLvl", "upgradeFVText"},
      {"UpgradeFuelEconomy", "_fuelTake", false, W(0.001f), W(1.08f), true, "_upgradeFuelE", 150, W(1.6f),
       "_fuelEconomyLevel", "uFElvl", "upgradeFEText"},
  };
  for (const Case& c : cases) {
    // A fresh session per case keeps the million and the level count free of the purchases made by
    // the case before.
    SceneSession s;
    s.Set("ModelMoney._money", 1e6);
    s.Frames(1);
    double money = 1e6, price = c.price, value = c.start;
    float valueF = static_cast<float>(c.start);
    for (int n = 0; n < 3; ++n) {
      s.Click(std::string("GarageManager.") + c.buy);
      s.Frames(1, 0);
      // The old price is paid before it grows. Swapping this line with the next would charge 150
      // for the first top speed upgrade instead of 100.
      money -= price;
      price *= c.growth;
      // The factor is rounded to float first and the product is rounded again on each of the three
      // steps; one multiplication by the cubed factor could end on a different last bit.
      if (c.single) valueF *= static_cast<float>(c.factor);
      else value = c.divide ? value / c.factor : value * c.factor;
    }
    EXPECT_EQ(GetDouble(s, "ModelMoney._money"), money) << c.buy;
    EXPECT_EQ(GetDouble(s, std::string("ModelMoney.") + c.priceField), price) << c.buy;
    if (c.single) EXPECT_EQ(GetFloat(s, std::string("ModelMoney.") + c.property), valueF) << c.buy;
    else EXPECT_EQ(GetDouble(s, std::string("ModelMoney.") + c.property), value) << c.buy;
    EXPECT_EQ(GetDouble(s, std::string("ModelUpgrades.") + c.levelField), 3.0) << c.buy;
    EXPECT_EQ(s.Text(std::string("GarageManager.") + c.levelLabel), "lvl. 3") << c.buy;
    // The label shows the price of the next purchase, not the one just paid, with two decimals.
    EXPECT_EQ(s.Text(std::string("GarageManager.") + c.priceLabel), "$" + core::FormatFixed(price, 2)) << c.buy;
  }
}

TEST(Garage, TheKnownPriceSequences) {
  SceneSession s;
  s.Set("ModelMoney._money", 1e6);
  s.Frames(1);
  std::vector<double> paid;
  // What a click costs is taken from the drop in money, so this list is independent of the stored
  // price field.
  for (int n = 0; n < 3; ++n) {
    const double before = GetDouble(s, "ModelMoney._money");
    s.Click("GarageManager.UpgradeMaxSpeed");
    s.Frames(1, 0);
    paid.push_back(before - GetDouble(s, "ModelMoney._money"));
  }
  EXPECT_EQ(paid, (std::vector<double>{100, 150, 225}));
  EXPECT_EQ(GetDouble(s, "ModelMoney._upgradeAccel"), 105);
  s.Click("GarageManager.UpgradeAcceleration");
  s.Frames(1, 0);
  // 105 times the float nearest to 1.8 is about 188.999995, which lies between the two bounds and
  // still rounds to $189.00 on the label.
  const double second = GetDouble(s, "ModelMoney._upgradeAccel");
  EXPECT_LT(second, 189.0) << "the single-precision growth factor is just under 1.8";
  EXPECT_GT(second, 188.9999);
  EXPECT_EQ(s.Text("GarageManager.upgradeAccText"), "$189.00");
}

TEST(Garage, AButtonIsAvailableFromExactlyItsPrice) {
  SceneSession s;
  // One hundredth short of the first price of 100, to pin the lower side of the limit.
  s.Set("ModelMoney._money", 99.99);
  s.Frames(1);
  EXPECT_EQ(s.Control("GarageManager.upgradeMS")["interactable"], false);
  s.Click("GarageManager.UpgradeMaxSpeed");
  s.Frames(1, 0);
  // A purchase would have raised the price to 150, so an unchanged 100 shows that the click bought
  // nothing.
  EXPECT_EQ(GetDouble(s, "ModelMoney._upgradeMaxSpeed"), 100.0);

  s.Set("ModelMoney._money", 100);
  s.Frames(1, 0);
  EXPECT_EQ(s.Control("GarageManager.upgradeMS")["interactable"], true);
  s.Click("GarageManager.UpgradeMaxSpeed");
  s.Click("GarageManager.UpgradeMaxSpeed");  // the second click of the same frame finds no money
  s.Frames(1, 0);
  EXPECT_EQ(GetDouble(s, "ModelMoney._money"), 0.0);
  EXPECT_EQ(GetDouble(s, "ModelUpgrades._maxSpeedLevel"), 1.0);
  EXPECT_EQ(s.Control("GarageManager.upgradeMS")["interactable"], false);
}

TEST(Garage, OpensUpTo1MetrePerSecondAndOtherwiseShowsTheNoticeFor2AndAHalfSeconds) {
  SceneSession s;
  s.Frames(1, 0);
  roadtrip::CarManager& car = *roadtrip::CarManager::instance;
  roadtrip::GarageManager& garage = *roadtrip::GarageManager::instance;

  // Written to the live car rather than to the saved record, since the garage is expected to judge
  // by this speed. Exactly 1.0 still counts as slow enough.
  car.speed = 1.0f;
  s.Toggle("GarageManager.garageButton", true);
  s.Frames(1, 0);
  EXPECT_TRUE(garage.garageIsOpen());
  // Play counts add up over the whole session, which is why the refused opening further down still
  // expects 1 for hideGarage.
  EXPECT_EQ(Plays(s, "GarageManager.showGarage"), 1);
  s.Toggle("GarageManager.garageButton", false);
  s.Frames(1, 0);
  EXPECT_FALSE(garage.garageIsOpen());
  EXPECT_EQ(Plays(s, "GarageManager.hideGarage"), 1);

  car.speed = 1.01f;
  s.Toggle("GarageManager.garageButton", true);
  s.Frames(1, 0);
  EXPECT_FALSE(garage.garageIsOpen());
  // A refused opening also puts its own toggle back, so the switch does not show an open garage
  // that is closed.
  EXPECT_EQ(s.Control("GarageManager.garageButton")["isOn"], false);
  EXPECT_EQ(Plays(s, "GarageManager.hideGarage"), 1) << "closing a closed garage plays nothing";
  EXPECT_TRUE(Active(s, "GarageManager.stopNotifier"));
  // 24 frames of 0.1 s make 2.4 s, just short of the limit; the single frame after them reaches
  // 2.5 s and hides the notice.
  s.Frames(24, 0.1f);
  EXPECT_TRUE(Active(s, "GarageManager.stopNotifier"));
  s.Frames(1, 0.1f);
  EXPECT_FALSE(Active(s, "GarageManager.stopNotifier"));
}

TEST(Garage, PumpSellsALitreAPerMoneyAndStopsPumpingBelowOneMoney) {
  SceneSession s;
  s.Set("ModelMoney._money", 1.5);
  s.Set("ModelMoney._fuel", 27);
  s.Frames(1, 0);
  // The tank holds 30 and 27 are in it, so three litres at one money each are missing.
  EXPECT_EQ(s.Text("GarageManager.GasPumpText"), "$3.0 to full");
  s.Toggle("GarageManager.GasPumpTrigger", true);
  // 1.2 s is more than the pump needs to sell half a litre and bring 1.5 money below 1.
  s.Frames(120, 0.01f);
  const double money = GetDouble(s, "ModelMoney._money");
  const float fuel = GetFloat(s, "ModelMoney._fuel");
  EXPECT_LT(money, 1.0);
  // The last sale may start just above 1 and end just below it; the bound allows an overshoot of
  // less than 0.02 for a step of 0.01 s.
  EXPECT_GT(money, 0.98);
  EXPECT_NEAR(fuel, 27.5f, 0.02f);
  EXPECT_TRUE(Active(s, "GarageManager.pumpIndicator")) << "the pump stays on, pumping nothing";
  // Another 0.6 s with the pump still on must change neither value, hence the exact comparisons.
  s.Frames(60, 0.01f);
  EXPECT_EQ(GetDouble(s, "ModelMoney._money"), money);
  EXPECT_EQ(GetFloat(s, "ModelMoney._fuel"), fuel);
}

TEST(Garage, PumpStopsAtAFullTank) {
  SceneSession s;
  s.Set("ModelMoney._money", 100);
  s.Set("ModelMoney._fuel", 29.5);
  s.Frames(1, 0);
  s.Toggle("GarageManager.GasPumpTrigger", true);
  s.Frames(60, 0.1f);
  EXPECT_GE(GetFloat(s, "ModelMoney._fuel"), 30.0f);
  // The step that fills the tank is not cut off at 30, so the fuel may end over full by about one
  // step of 0.1 s.
  EXPECT_LT(GetFloat(s, "ModelMoney._fuel"), 30.11f);
  EXPECT_FALSE(roadtrip::GarageManager::instance->pumpIsOn());
  EXPECT_FALSE(Active(s, "GarageManager.pumpIndicator"));

  // Started on a full tank it switches itself off in the same frame's update.
  s.Toggle("GarageManager.GasPumpTrigger", false);
  s.Toggle("GarageManager.GasPumpTrigger", true);
  s.Frames(1, 0);
  EXPECT_FALSE(Active(s, "GarageManager.pumpIndicator"));
}

TEST(Garage, TogglesGoOffWithTheGarageAndThePumpTheyControl) {
  struct Case {
    const char* how;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*close)(SceneSession&);
  };
  const Case cases[] = {
      {"the gas pedal", [](SceneSession& s) { s.PointerDown("//GasPedal"); }},
      {"the close button", [](SceneSession& s) { s.Click("GarageManager.GasHideGarage"); }},
  };
  for (const Case& c : cases) {
    SceneSession s;
    s.Set("ModelMoney._money", 100);
    // With 25 litres missing and frames of length 0 the pump cannot fill the tank, so a toggle
    // found off was switched off by the closing.
    s.Set("ModelMoney._fuel", 5);
    s.Frames(1, 0);
    s.Toggle("GarageManager.garageButton", true);
    s.Toggle("GarageManager.GasPumpTrigger", true);
    s.Frames(1, 0);
    // Without this check the expectations after closing would also pass for a garage that had not
    // opened at all.
    ASSERT_TRUE(roadtrip::GarageManager::instance->garageIsOpen()) << c.how;
    c.close(s);
    s.Frames(1, 0);
    EXPECT_FALSE(roadtrip::GarageManager::instance->garageIsOpen()) << c.how;
    EXPECT_EQ(s.Control("GarageManager.garageButton")["isOn"], false) << c.how;
    EXPECT_EQ(s.Control("GarageManager.GasPumpTrigger")["isOn"], false) << c.how;
    EXPECT_FALSE(Active(s, "GarageManager.pumpIndicator")) << c.how;
    EXPECT_EQ(Plays(s, "GarageManager.hideGarage"), 1) << c.how << ": the toggle's own change closes nothing twice";
  }

  // The pump that fills the tank switches its toggle off.
  SceneSession s;
  s.Set("ModelMoney._money", 100);
  s.Set("ModelMoney._fuel", 29.9);
  s.Frames(1, 0);
  s.Toggle("GarageManager.GasPumpTrigger", true);
  // No time passes in this frame, so the missing 0.1 litre is still missing and the toggle stays
  // on. The full second that follows fills the tank.
  s.Frames(1, 0);
  EXPECT_EQ(s.Control("GarageManager.GasPumpTrigger")["isOn"], true);
  s.Frames(10, 0.1f);
  EXPECT_EQ(s.Control("GarageManager.GasPumpTrigger")["isOn"], false);
}

TEST(Garage, AdvertOfferTextAndReward) {
  SceneSession s;
  s.Set("ModelMoney._fuel", 40);  // an uncapped refill left the tank over full
  s.Frames(1, 0);
  s.Click("GarageManager.ShowAdPopup");
  s.Frames(1, 0);
  EXPECT_TRUE(Active(s, "GarageManager.ad_popup"));
  EXPECT_EQ(GetDouble(s, "ModelUpgrades._adBonus"), 240.0);
  EXPECT_EQ(s.Text("GarageManager.adText"),
            "Do you want to watch an AD video and get:\n<size=140%><color=white>$240.0</color></size>\nand\n"
            "<size=120%><color=white>Full gas tank</color></size>");
  // Called on the manager directly and read back without a frame in between, so the reward must
  // reach the records at once. Fuel is set to the tank's 30, which here lowers it from 40.
  roadtrip::GarageManager::instance->GetRewards();
  EXPECT_EQ(GetDouble(s, "ModelMoney._money"), 240.0);
  EXPECT_EQ(GetFloat(s, "ModelMoney._fuel"), 30.0f);
  s.Click("GarageManager.HideAdPopup");
  s.Frames(1, 0);
  EXPECT_FALSE(Active(s, "GarageManager.ad_popup"));
}

TEST(Garage, CarValueTexts) {
  SceneSession s;
  s.Frames(1, 0);
  // Speeds and accelerations are shown times 3.6: 20 becomes 72.0, 2 becomes 7.2 and 5 becomes
  // 18.0.
  EXPECT_EQ(s.Text("GarageManager.MaxSpeedText"), "72.0\nkm/h");
  EXPECT_EQ(s.Text("GarageManager.cashForDistanceText"), "$12.0");
  EXPECT_EQ(s.Text("GarageManager.AccelerationText"), "7.2");
  EXPECT_EQ(s.Text("GarageManager.BrakeText"), "18.0");
  EXPECT_EQ(s.Text("GarageManager.FuelVText"), "30.0\nL");
  // The stored use is per metre, so 0.001 times 1000 gives 1.0 per kilometre.
  EXPECT_EQ(s.Text("GarageManager.FuelEText"), "1.0\nL/km");
  EXPECT_EQ(s.Text("GarageManager.upgradeMSText"), "$100.00");
  EXPECT_EQ(s.Text("GarageManager.uSpeedLvl"), "lvl. 0");

  // 0.125 × 3.6 falls just below 0.45 in single precision and just above it in double: only
  // the top speed converts in single.
  s.Set("ModelMoney._maxSpeed", 0.125);
  s.Set("ModelMoney._acceleration", 0.125);
  s.Set("ModelMoney._brakeaccel", 0.125);
  s.Frames(1, 0);
  EXPECT_EQ(s.Text("GarageManager.MaxSpeedText"), "0.4\nkm/h");
  EXPECT_EQ(s.Text("GarageManager.AccelerationText"), "0.5");
  EXPECT_EQ(s.Text("GarageManager.BrakeText"), "0.5");
}

}  // namespace
}  // namespace longhaul::testing::road
