/*
 * Plays the clicker in the game's own scene through SceneSession, finding controls, texts and
 * stored fields by address. One test follows a whole run from the first tap to a prestige, one
 * restarts on the same data folder, and one checks the order of components and the look of
 * objects. Clicks act at once, while texts are read after a frame has redrawn them.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "game/ui/ConfirmDialog.h"
#include "tests/support/SceneQueries.h"

namespace longhaul::testing::clicker {
namespace {

// Collects log lines that begin with the engine's exception prefix. Comparing the list with an
// empty one, instead of checking its size, prints the offending lines when a test fails.
std::vector<std::string> Exceptions(SceneSession& s) {
  std::vector<std::string> out;
  for (const auto& line : s.Log())
    if (line.rfind("Exception in ", 0) == 0) out.push_back(line);
  return out;
}

// The numbers build on one another: money, stolen total and levels carry from step to step, so
// changing an early amount moves the later expectations.
TEST(ClickerSession, APlayerTapsBuysLevelsUpAndPrestiges) {
  SceneSession s;
  s.Frames(1);
  for (int i = 0; i < 10; ++i) {
    s.Click("FinanceController.AddMoney");
    s.Frames(1);
  }
  EXPECT_EQ(s.Text("BalanceManager.moneyText"), "10.0");
  EXPECT_EQ(s.Text("BalanceManager.levelCurrentValuesText"), "10.0");
  EXPECT_EQ(s.Text("FinanceController.buttonIncomeText"), "1.00");
  EXPECT_EQ(s.Text("FinanceController.upgradeCostText"), "$ 100.00");
  EXPECT_FALSE(Interactable(s, "FinanceController.buyButton"));

  // Three presses go x1, x10, x100, MAX.
  for (int i = 0; i < 3; ++i) {
    s.Click("BuyModule.ClickOnModuleButton");
    s.Frames(1);
  }
  EXPECT_EQ(s.Text("BuyModule.buttonText"), "MAX");
  // 300 covers two levels, 100 + 108 = 208, but not a third at 116.64, hence "x2". The write goes
  // to the balance alone, so the stolen total stays at 10.
  s.Set("ModelMoney._money", 300);
  s.Frames(1);
  EXPECT_EQ(s.Text("BuyModule.multTextButton"), "x2");
  // The price is compared as an exact string: in MAX mode there is no space after the dollar sign,
  // while the x1 caption has one.
  EXPECT_EQ(s.Text("FinanceController.upgradeCostText"), "$208.00");
  ASSERT_TRUE(Interactable(s, "FinanceController.buyButton"));
  s.Click("FinanceController.UpgradeButton");
  // No frame has run, so the button still looks enabled. The purchase itself must notice that the
  // 92 left is below the next price of 116.64.
  s.Click("FinanceController.UpgradeButton");  // the same frame: the second finds too little
  s.Frames(1);
  EXPECT_EQ(s.Get("ModelMoney._buttonLevel"), 2);
  // The price is the double that BatchPrice returns for two levels, not 208, so the remainder is
  // compared without tolerance.
  EXPECT_EQ(GetDouble(s, "ModelMoney._money"), 300 - 207.99999999999994);
  EXPECT_EQ(s.Text("BalanceManager.moneyText"), "92.0");
  EXPECT_EQ(s.Text("BalanceManager.buttonLevelText"), "2");
  // A tap pays 1 plus the button level, times the prestige multiplier: (1 + 2) x 1.
  EXPECT_EQ(s.Text("FinanceController.buttonIncomeText"), "3.00");

  // The first goal after the start is 50 stolen; fourteen taps at three apiece reach it.
  ASSERT_FALSE(Active(s, "BalanceManager.nextLevelButton"));
  EXPECT_EQ(s.Text("BalanceManager.levelNameText"), "Pickpocket");
  EXPECT_EQ(s.Text("BalanceManager.levelGoalText"), "50.0");
  // Ten stolen so far plus 14 x 3 makes 52, the first total past 50; thirteen taps would stop at
  // 49. Spending on levels took nothing off the stolen total.
  for (int i = 0; i < 14 && !Active(s, "BalanceManager.nextLevelButton"); ++i) {
    s.Click("FinanceController.AddMoney");
    s.Frames(1);
  }
  EXPECT_EQ(GetDouble(s, "ModelPrestige._moneyStolen"), 52);
  ASSERT_TRUE(Active(s, "BalanceManager.nextLevelButton"));
  s.Click("BalanceManager.NextLevelButtonPress");
  s.Frames(1);
  EXPECT_EQ(s.Get("ModelPrestige._level"), 1);
  EXPECT_EQ(s.Text("BalanceManager.levelNameText"), "Purse Snatcher");
  EXPECT_EQ(s.Text("BalanceManager.levelGoalText"), "200.0");
  EXPECT_FALSE(Active(s, "BalanceManager.nextLevelButton"));
  // The preview is the fourth root of stolen / 100000: 52 gives 0.151. That is below the current
  // multiplier of 1, so the prestige is not offered.
  EXPECT_EQ(s.Text("PrestigeController.prestigeText"), "x0.151");
  EXPECT_EQ(s.Text("PrestigeController.globalValueText"), "1");
  EXPECT_FALSE(Interactable(s, "PrestigeController.prestigeButton"));

  // 1600000 / 100000 is 16, whose fourth root is 2.
  s.Set("ModelPrestige._moneyStolen", 1600000);
  s.Click("FinanceController.AddLies");  // a hub event, so the level progress is redrawn too
  s.Frames(1);
  EXPECT_EQ(s.Text("BalanceManager.levelCurrentValuesText"), "1.60<size=80%> M</size>");
  EXPECT_EQ(s.Text("PrestigeController.prestigeText"), "x2.000");
  ASSERT_TRUE(Interactable(s, "PrestigeController.prestigeButton"));
  s.Click("PrestigeController.prestigeButton");
  s.Frames(1);
  ASSERT_TRUE(Active(s, "ConfirmDialog.confirmButton"));
  EXPECT_EQ(s.Text("ConfirmDialog.messageText"),
            std::string(ui::ConfirmDialog::kPrestigeMessage) + "\nTap multiplier after the prestige: x2.000");
  s.Click("ConfirmDialog.confirmButton");
  s.Frames(2);
  EXPECT_EQ(GetDouble(s, "ModelPrestige._prestigeMult"), 2);
  EXPECT_EQ(GetDouble(s, "ModelPrestige._moneyStolen"), 0);
  EXPECT_EQ(s.Get("ModelPrestige._level"), 0);
  EXPECT_EQ(s.Get("ModelMoney._buttonLevel"), 0);
  EXPECT_EQ(s.Text("PrestigeController.globalValueText"), "2");
  EXPECT_EQ(s.Text("FinanceController.buttonIncomeText"), "2.00");
  s.Click("FinanceController.AddMoney");
  s.Frames(1);
  // Exactly 2 shows that the prestige emptied the balance as well, and that a tap at button level
  // 0 now pays 1 x 2.
  EXPECT_EQ(GetDouble(s, "ModelMoney._money"), 2);
  EXPECT_EQ(s.Text("BalanceManager.moneyText"), "2.0");
  EXPECT_EQ(Exceptions(s), std::vector<std::string>{});
}

TEST(ClickerSession, TheModeSurvivesARestartAndAStoredModeOutsideTheFourReadsAsTheFirst) {
  // Declared ahead of both sessions so that the folder outlives them.
  TempFolder folder;
  SceneSession::Options options;
  options.dataDir = folder.path();
  {
    SceneSession s(options);
    s.Frames(1);
    s.Click("BuyModule.ClickOnModuleButton");
    s.Frames(1);
    EXPECT_EQ(s.Text("BuyModule.buttonText"), "x10");
    // The first session ends here, before the second opens the same folder.
    s.Quit();
  }
  {
    SceneSession s(options);
    s.Frames(1);
    EXPECT_EQ(s.Text("BuyModule.buttonText"), "x10");
    EXPECT_EQ(s.Text("BuyModule.multTextButton"), "10");
    // Each of these lies beyond its table: a mode past the four, a hand steal level past the
    // multipliers and a level past the goals. They must read as valid rows without an exception.
    s.Set("ModelUpgrades._buyModule", 9);
    s.Set("ModelUpgrades._handStealLevel", 99);
    s.Set("ModelPrestige._level", 500);
    // The tap raises a hub event, which redraws the level name; a frame alone is not relied on for
    // that.
    s.Click("FinanceController.AddMoney");
    s.Frames(1);
    EXPECT_EQ(s.Text("BuyModule.buttonText"), "x1");
    EXPECT_EQ(s.Text("FinanceController.upgradeCostText"), "$ 100.00");
    EXPECT_EQ(s.Text("BalanceManager.levelNameText"), "Puppet Master");
    EXPECT_EQ(Exceptions(s), std::vector<std::string>{});
  }
}

TEST(ClickerScene, TheCanvasHoldsItsComponentsInOrderAndGivesEveryObjectALook) {
  SceneSession s;
  s.Frames(1);
  const engine::Scene& scene = *s.engine().scene();
  std::vector<std::string> order;
  // Keeps objects whose path starts with "Clicker" and leaves out texts, buttons and images, so
  // adding a plain widget does not disturb the expected order.
  for (engine::GameObject* o : scene.Objects())
    for (const auto& c : o->components())
      if (o->Path().rfind("Clicker", 0) == 0 && c->TypeName() != "Text" && c->TypeName() != "Button" &&
          c->TypeName() != "Image")
        order.emplace_back(c->TypeName());
  EXPECT_EQ(order, (std::vector<std::string>{"LevelInfo", "BuyModule", "FinanceController", "BalanceManager",
                                             "PrestigeController", "FirstHint", "FirstHint"}))
      << "the hints come last, drawn above the rest";
  struct Look {
    const char* address;
    const char* visual;
  };
  // The buttons have no key: they are drawn in their own colour block's colours.
  const Look looks[] = {
      {"FinanceController.AddMoney", "tap-target"},  {"FinanceController.AddLies", "tap-target"},
      {"FinanceController.buyButton", ""},           {"BuyModule.ClickOnModuleButton", ""},
      {"BalanceManager.progressBar", "level-bar"},   {"BalanceManager.nextLevelButton", ""},
      {"PrestigeController.prestigeButton", ""},     {"//BalanceCard", "card"},
      {"//BuyCard", "card"},                         {"//PrestigeCard", "card"},
  };
  for (const Look& look : looks) {
    // Control resolves either form of address to a path, and FindByPath turns that into the
    // object. The assertion below ends the test on a missing object before its look is read.
    auto answer = s.Control(look.address);
    engine::GameObject* o = scene.FindByPath(answer["path"].get<std::string>());
    ASSERT_NE(o, nullptr) << look.address;
    EXPECT_EQ(o->visual, look.visual) << look.address;
  }
}

}  // namespace
}  // namespace longhaul::testing::clicker
