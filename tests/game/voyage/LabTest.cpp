/*
 * Checks the lab's purchases: when a button is offered, what a purchase takes and raises, and how
 * a fuel upgrade reaches the source-to-fuel batches. The tests set the research points, open the
 * lab, click, and run a frame so that the click is handled and the labels are redrawn. Doubles are
 * compared exactly, so the expected values repeat the same multiplications in the same order.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/voyage/LabHandler.h"
#include "tests/game/voyage/VoyageRig.h"

namespace longhaul::testing::voyage {
namespace {

using longhaul::voyage::LabHandler;

// These four start at a price of 100, so one amount of points tests them together; the new engine
// costs far more and is checked separately.
const char* const kWorkingButtons[] = {"LabHandler.upgradeEngineButton", "LabHandler.upgradeGatherButton",
                                       "LabHandler.upgradeFuelButton", "LabHandler.upgradeScienceButton"};

TEST(Lab, ButtonsOfferOnlyPricesBelowThePointsWhileAPurchaseMayPayThemAll) {
  struct Case {
    double rp;
    bool enabled;
  };
  for (const Case c : {Case{99, false}, Case{100, false}, Case{101, true}}) {
    SCOPED_TRACE(c.rp);
    SceneSession s;
    s.Set("ModelStuff._researchPoints", c.rp);
    OpenLab(s);
    for (const char* button : kWorkingButtons) EXPECT_EQ(Interactable(s, button), c.enabled) << button;
    EXPECT_FALSE(Interactable(s, "LabHandler.upgradeNewEngineButton"));
  }
  // At equality the button refuses the click, but the purchase itself pays the price.
  SceneSession s;
  s.Set("ModelStuff._researchPoints", 100);
  OpenLab(s);
  // With 100 points against a price of 100 the click is refused and the points stay. The direct
  // call below skips the button and meets only the purchase's own check, which accepts equality
  // and leaves 0.
  s.Click("LabHandler.UpgradeEngine");
  s.Frames(1, 0);
  EXPECT_EQ(GetDouble(s, "ModelStuff._researchPoints"), 100);
  ComponentAt<LabHandler>(s, "Voyage/Lab").UpgradeEngine();
  EXPECT_EQ(GetDouble(s, "ModelStuff._researchPoints"), 0);
  EXPECT_EQ(s.Get("ModelStuff._engineLevel"), 1);
  // Below the price nothing happens.
  ComponentAt<LabHandler>(s, "Voyage/Lab").UpgradeGather();
  // The engine has just used up the points, so a price of 100 cannot be met, and neither the level
  // nor the strength may move.
  EXPECT_EQ(s.Get("ModelStuff._gatherLevel"), 0);
  EXPECT_EQ(GetDouble(s, "ModelStuff._gatherBonus"), 2);
}

TEST(Lab, EachUpgradeRaisesItsStrengthByEightPercentAtATenPercentDearerPrice) {
  struct Case {
    const char* buy;
    const char* strength;
    double start;
    const char* cost;
    const char* level;
    const char* levelLabel;
    const char* costLabel;
  };
  const Case cases[] = {
      {"UpgradeEngine", "_engineBonus", 10, "_engineCost", "_engineLevel", "engineLevel", "engineCost"},
      {"UpgradeGather", "_gatherBonus", 2, "_gatherCost", "_gatherLevel", "gatherLevel", "gatherCost"},
      {"UpgradeFuel", "_fuelBonus", 1, "_fuelCost", "_fuelLevel", "fuelLevel", "fuelCost"},
      {"UpgradeResearchLab", "_researcheBonus", 5, "_scienceCost", "_scienceLevel", "scienceLevel", "scienceCost"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.buy);
    SceneSession s;
    s.Set("ModelStuff._researchPoints", 1e6);
    OpenLab(s);
    // The expected values are built up step by step because 100 * 1.1 * 1.1 * 1.1 carries rounding
    // that 100 * 1.331 need not have, and EXPECT_EQ on doubles allows no tolerance.
    double cost = 100, strength = c.start, rp = 1e6;
    for (int n = 0; n < 3; ++n) {
      s.Click(std::string("LabHandler.") + c.buy);
      s.Frames(1, 0);
      // The old price is paid before it rises: three purchases take 100, 110 and 121, leaving
      // about 999669 of the million.
      rp -= cost;
      cost *= 1.1;
      strength *= 1.08;
    }
    EXPECT_EQ(GetDouble(s, "ModelStuff._researchPoints"), rp);
    EXPECT_EQ(GetDouble(s, std::string("ModelStuff.") + c.cost), cost);
    EXPECT_EQ(GetDouble(s, std::string("ModelStuff.") + c.strength), strength);
    EXPECT_EQ(s.Get(std::string("ModelStuff.") + c.level), 3);
    EXPECT_EQ(s.Text(std::string("LabHandler.") + c.levelLabel), "Lvl. 3");
    EXPECT_EQ(s.Text(std::string("LabHandler.") + c.costLabel), "133");
  }
}

TEST(Lab, TheEngineCostSequenceKeepsItsFraction) {
  SceneSession s;
  s.Set("ModelStuff._researchPoints", 1e6);
  OpenLab(s);
  const double costs[] = {110.00000000000001, 121.00000000000003, 133.10000000000005};
  const char* labels[] = {"110", "121", "133"};
  for (int n = 0; n < 3; ++n) {
    s.Click("LabHandler.UpgradeEngine");
    s.Frames(1, 0);
    EXPECT_EQ(GetDouble(s, "ModelStuff._engineCost"), costs[n]);
    // Only the label drops the fraction. If the stored cost were rounded too, the third price
    // would be 133 and not 133.1, and later prices would drift.
    EXPECT_EQ(s.Text("LabHandler.engineCost"), labels[n]);
  }
}

TEST(Lab, OneEngineOrFuelPurchaseFromTheStart) {
  SceneSession s;
  s.Set("ModelStuff._researchPoints", 1000);
  OpenLab(s);
  EXPECT_EQ(s.Text("LabHandler.engineFuelBurnText"), "fuel/s = 0.1");
  EXPECT_EQ(s.Text("LabHandler.fuelSourceNeedText"), "100");
  EXPECT_EQ(s.Text("LabHandler.engineMLevel"), "Lvl. 0");
  EXPECT_EQ(s.Text("LabHandler.newEngineCost"), "1.00<size=80%> Q</size>");
  s.Click("LabHandler.UpgradeEngine");
  s.Click("LabHandler.UpgradeFuel");
  // Both clicks are handled in this one frame, and 1000 points cover the two prices of 100.
  s.Frames(1, 0);
  EXPECT_EQ(GetDouble(s, "ModelStuff._engineBonus"), 10.8);
  EXPECT_EQ(s.Text("LabHandler.engineFuelBurnText"), "fuel/s = 0.1");
  EXPECT_EQ(GetDouble(s, "ModelStuff._fuelBonus"), 1.08);
  // A fuel upgrade makes the batch larger along with its yield: 108 source for 1.08 fuel is still
  // 100 source for each unit.
  EXPECT_EQ(GetDouble(s, "ModelStuff._sourceUsed"), 108);
  EXPECT_EQ(s.Text("LabHandler.fuelSourceNeedText"), "108");

  // The next batch takes 108 source and pays 1.08 fuel.
  s.Set("ModelStuff._gatherBonus", 0);
  s.Set("ModelStuff._source", 110);
  SetThrust(s, 0);
  // Twenty frames of kDt make up the five seconds of a batch. With no gathering and no thrust, the
  // batch alone moves source and fuel: 110 - 108 = 2 and 10 + 1.08 = 11.08.
  s.Frames(20, kDt);
  EXPECT_EQ(GetDouble(s, "ModelStuff._source"), 2);
  EXPECT_EQ(GetDouble(s, "ModelStuff._fuel"), 11.08);
  EXPECT_EQ(s.Text("UIHandler.LabFuelText"), "+1.1");
}

TEST(Lab, ABatchPaysTheFuelBonusInForceWhenItEnds) {
  SceneSession s;
  s.Set("ModelStuff._gatherBonus", 0);
  s.Set("ModelStuff._source", 100);
  s.Set("ModelStuff._researchPoints", 1000);
  SetThrust(s, 0);
  OpenLab(s);
  s.Frames(10, kDt);
  // Bought halfway through: the batch took its 100 source at the old size, yet it pays 1.08 and
  // not 1, because the bonus is read at the end.
  s.Click("LabHandler.UpgradeFuel");
  s.Frames(10, kDt);
  EXPECT_EQ(GetDouble(s, "ModelStuff._fuel"), 11.08);
}

TEST(Lab, TheNewEngineCanBeBoughtAndChangesNothing) {
  SceneSession s;
  s.Set("ModelStuff._researchPoints", 999999999999999.0);
  OpenLab(s);
  EXPECT_FALSE(Interactable(s, "LabHandler.upgradeNewEngineButton"));
  // The button needs more points than the price. Refused at 999999999999999 and offered at 1e15,
  // the price lies just below the 1.00 Q that its label shows.
  s.Set("ModelStuff._researchPoints", 1e15);
  s.Frames(1, 0);
  EXPECT_TRUE(Interactable(s, "LabHandler.upgradeNewEngineButton"));
  const json before = s.Get("ModelStuff");
  s.Click("LabHandler.UpgradeNewEngine");
  s.Frames(1, 0);
  // Comparing the whole model covers points, price and levels at once; the frame has to be of zero
  // time, or travel and research would change it.
  EXPECT_EQ(s.Get("ModelStuff"), before);
}

}  // namespace
}  // namespace longhaul::testing::voyage
