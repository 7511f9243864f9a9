/*
 * Checks how BalanceManager turns the shared stores into texts, a progress fill and a next-level
 * button. Tests build a ClickerRig, write the stores directly and then run a frame or raise a hub
 * event, because a store write by itself redraws nothing. Level presses mostly go through the
 * bound button, so they also depend on whether it is up at that moment.
 */
#include "game/clicker/BalanceManager.h"

#include <gtest/gtest.h>

#include <string>

#include "game/core/Notation.h"
#include "tests/game/clicker/ClickerRig.h"

namespace longhaul::clicker::testing {
namespace {

// Reads the button object's own active flag. The rig's Build switches it off, so true means a
// redraw has shown the button since.
bool Shown(const ClickerRig& rig) { return rig.balance->nextLevelButton->gameObject().activeSelf(); }

TEST(BalanceManager, ShowsTheSharedBalancesEveryFrameAndWhenTheHubReportsAChange) {
  ClickerRig rig;
  auto m = ClickerRig::Money();
  // Written by another mode (the road's pay, the garage's prices): the hub hears nothing.
  m->SetMoney(1500);
  // 12.25 is exact in binary, so the expected 12.3 pins ties as rounding away from zero; printf's
  // %.1f would normally give 12.2.
  m->SetLies(12.25);
  m->SetFear(2.5);
  m->SetAssistantCount(3);
  m->SetButtonLevel(7);
  rig.Frame();
  EXPECT_EQ(rig.balance->moneyText->text, "1.50<size=80%> K</size>");
  EXPECT_EQ(rig.balance->liesText->text, "12.3");
  EXPECT_EQ(rig.balance->fearText->text, "2.5");
  EXPECT_EQ(rig.balance->assistantCountText->text, "3");
  EXPECT_EQ(rig.balance->buttonLevelText->text, "7");
  m->SetAssistantCount(4);
  rig.hub->AssCountChanged();
  EXPECT_EQ(rig.balance->assistantCountText->text, "4") << "an event redraws at once, within the frame";
}

// The fill is (stolen - goal) / (next goal - goal), held to 0..1. Level 1 with 50 stolen gives (50
// - 100) / 900, so 0; level 0 with 5000 gives 50, so 1. Level -4 is read as row 0.
TEST(BalanceManager, LevelProgressAgainstTheGoals) {
  struct Case {
    const char* what;
    int level;
    double stolen;
    float fill;
    bool shown;
    const char* name;
    const char* goal;
  };
  // Goals 0, 100, 1000, 10000.
  const Case cases[] = {
      {"at the next goal", 0, 100, 1, true, "Level 0", "100.0"},
      {"half way", 0, 50, 0.5f, false, "Level 0", "100.0"},
      {"below the current goal", 1, 50, 0, false, "Level 1", "1000.0"},
      {"far above", 0, 5000, 1, true, "Level 0", "100.0"},
      {"a level below the table", -4, 50, 0.5f, false, "Level 0", "100.0"},
  };
  for (const Case& c : cases) {
    ClickerRig rig;
    ClickerRig::Prestige()->SetLevel(c.level);
    ClickerRig::Prestige()->SetMoneyStolen(c.stolen);
    rig.hub->MoneyChanged();
    EXPECT_EQ(rig.balance->progressBar->fillAmount(), c.fill) << c.what;
    EXPECT_EQ(Shown(rig), c.shown) << c.what;
    EXPECT_EQ(rig.balance->levelNameText->text, c.name) << c.what;
    EXPECT_EQ(rig.balance->levelGoalText->text, c.goal) << c.what;
    EXPECT_EQ(rig.balance->levelCurrentValuesText->text, core::Notation::NotationMethod(c.stolen, "F1")) << c.what;
  }
}

// 5000 stolen passes the goals 100 and 1000 but not 10000. The first press lands on row 1, whose
// next goal is already met; the second lands on row 2, where the bar stands at (5000 - 1000) /
// (10000 - 1000).
TEST(BalanceManager, APressThatStillReachesTheFollowingGoalLeavesTheButtonUp) {
  ClickerRig rig;
  ClickerRig::Prestige()->SetMoneyStolen(5000);
  rig.hub->MoneyChanged();
  ASSERT_TRUE(Shown(rig));
  rig.NextLevel();
  EXPECT_EQ(ClickerRig::Prestige()->Level(), 1);
  EXPECT_TRUE(Shown(rig));
  EXPECT_EQ(rig.balance->levelNameText->text, "Level 1");
  rig.NextLevel();
  EXPECT_EQ(ClickerRig::Prestige()->Level(), 2);
  EXPECT_FALSE(Shown(rig));
  EXPECT_EQ(rig.balance->progressBar->fillAmount(), static_cast<float>(4000.0 / 9000.0));
  rig.NextLevel();  // hidden: nothing happens
  EXPECT_EQ(ClickerRig::Prestige()->Level(), 2);
}

// 99999999 / 100000000 is nearer to 1 than to the float below it, so the fill reads 1.0 before the
// goal is met. Deciding on the fill would show the button one unit early.
TEST(BalanceManager, TheLevelUpIsDecidedOnTheTotalsNotOnTheNarrowedFill) {
  ClickerRig::Tables tables;
  tables.goals = {0, 1e8, 2e8};
  ClickerRig rig(tables);
  ClickerRig::Prestige()->SetMoneyStolen(1e8 - 1);
  rig.hub->MoneyChanged();
  EXPECT_EQ(rig.balance->progressBar->fillAmount(), 1.0f) << "the bar is drawn as it narrows";
  EXPECT_FALSE(Shown(rig)) << "one unit short of the goal";
  ClickerRig::Prestige()->SetMoneyStolen(1e8);
  rig.hub->MoneyChanged();
  EXPECT_TRUE(Shown(rig));
  // No event follows this write, so the button is still up from the last redraw and the press has
  // to work from the new total.
  ClickerRig::Prestige()->SetMoneyStolen(2e8 - 1);
  rig.NextLevel();
  EXPECT_EQ(ClickerRig::Prestige()->Level(), 1);
  EXPECT_FALSE(Shown(rig)) << "the press hides it one unit short of the following goal";
}

TEST(BalanceManager, TheLastRowShowsItsGoalAFullBarAndNoNextLevel) {
  ClickerRig rig;
  ClickerRig::Prestige()->SetLevel(2);
  ClickerRig::Prestige()->SetMoneyStolen(20000);
  rig.hub->MoneyChanged();
  ASSERT_TRUE(Shown(rig));
  rig.NextLevel();
  EXPECT_EQ(ClickerRig::Prestige()->Level(), 3);
  EXPECT_FALSE(Shown(rig));
  EXPECT_EQ(rig.balance->levelGoalText->text, "10.00<size=80%> K</size>");
  EXPECT_EQ(rig.balance->levelNameText->text, "Level 3");
  EXPECT_EQ(rig.balance->progressBar->fillAmount(), 1.0f);
  // Called directly, because a click on the hidden button would never reach the method's own
  // check.
  rig.balance->NextLevelButtonPress();
  EXPECT_EQ(ClickerRig::Prestige()->Level(), 3) << "a press at the last row does nothing";

  // Levels past the table are drawn as the last row, yet the stored number stays as it was:
  // neither the redraw nor the press clamps it in the store.
  for (int stored : {4, 1000000}) {
    ClickerRig::Prestige()->SetLevel(stored);
    rig.hub->MoneyChanged();
    EXPECT_EQ(rig.balance->levelNameText->text, "Level 3") << stored;
    EXPECT_FALSE(Shown(rig)) << stored;
    rig.balance->NextLevelButtonPress();
    EXPECT_EQ(ClickerRig::Prestige()->Level(), stored);
  }
  EXPECT_TRUE(rig.Errors().empty());
}

TEST(BalanceManager, HubListenersEndWithTheirComponents) {
  ClickerRig rig;
  ASSERT_EQ(rig.hub->OnMoneyChanged.ListenerCount(), 1u);
  ASSERT_EQ(rig.hub->OnUpgrade.ListenerCount(), 1u);
  rig.engine.Destroy(rig.balance->gameObject());
  rig.engine.Destroy(rig.finance->gameObject());
  rig.Frame();
  for (auto event : {&core::GameEvents::OnMoneyChanged, &core::GameEvents::OnLiesChanged,
                     &core::GameEvents::OnFearChanged, &core::GameEvents::OnAssCountChanged,
                     &core::GameEvents::OnUpgrade})
    EXPECT_EQ((rig.hub->*event).ListenerCount(), 0u);
  // Raised with no listeners left; one kept by a destroyed component would be called here.
  rig.hub->MoneyChanged();
  rig.hub->Upgraded();
  rig.engine.LoadSceneNow(0);  // the hub goes with the old scene, before and after its listeners
  rig.engine.Frame(0);
  // The reload runs Build again, so the single listener belongs to the new BalanceManager and
  // `current` is the new scene's hub.
  EXPECT_EQ(core::GameEvents::current->OnMoneyChanged.ListenerCount(), 1u);
}

}  // namespace
}  // namespace longhaul::clicker::testing
