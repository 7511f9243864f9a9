/*
 * Checks what a tap earns and what an upgrade costs, through the rig's real buttons. Most tests
 * write records, run a frame so the components compute price, count and button flag, then press
 * and compare. Several leave out that frame on purpose, to show that a purchase works from the
 * current money and not from the last drawn state. Expected prices come from a base of 100 that
 * grows by 1.08 per level, written out as numbers or taken from BatchPrice.
 */
#include "game/clicker/FinanceController.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "game/clicker/BatchPrice.h"
#include "tests/game/clicker/ClickerRig.h"

namespace longhaul::clicker::testing {
namespace {

// A tap earns (button level + 1) * hand multiplier * prestige multiplier. With level 9, hand row 2
// and prestige 2 that is 10 * 5 * 2 = 100. The stolen total grows by the same amount as the money.
TEST(FinanceController, ATapEarnsTheLevelTimesBothMultipliers) {
  struct Case {
    int buttonLevel;
    int handStealLevel;
    double prestigeMult;
    double earned;
    const char* incomeLabel;
  };
  const Case cases[] = {
      {0, 0, 1, 1, "1.00"},
      {9, 0, 1, 10, "10.00"},
      {9, 1, 1, 20, "20.00"},
      {9, 2, 2, 100, "100.00"},
      {0, 7, 1, 5, "5.00"},   // beyond the hand table: its last row
      {0, -3, 1, 1, "1.00"},  // below it: its first row
  };
  for (const Case& c : cases) {
    // These two records are written before the scene wakes, so the components start on them. The
    // button level can follow later, because the next frame picks it up.
    ClickerRig rig(ClickerRig::Tables{}, [&c] {
      ClickerRig::Upgrades()->SetHandStealLevel(c.handStealLevel);
      ClickerRig::Prestige()->SetPrestigeMult(c.prestigeMult);
    });
    ClickerRig::Money()->SetButtonLevel(c.buttonLevel);
    rig.Frame();
    EXPECT_EQ(rig.finance->buttonIncomeText->text, c.incomeLabel) << c.buttonLevel << "/" << c.handStealLevel;
    rig.Tap();
    EXPECT_EQ(ClickerRig::Money()->Money(), c.earned);
    EXPECT_EQ(ClickerRig::Prestige()->MoneyStolen(), c.earned);
    // No frame runs between the tap and this check, so the label can be current only through the
    // event. The cast to int fits because each expected amount is whole.
    EXPECT_EQ(rig.balance->moneyText->text, std::to_string(static_cast<int>(c.earned)) + ".0")
        << "the tap raises the hub's money event";
    EXPECT_TRUE(rig.Errors().empty());
  }
}

// The lie level counts from zero as well: (1 + 1) * 3 = 6. The money must stay at 0, since the two
// currencies are kept apart.
TEST(FinanceController, ALieTapEarnsLiesAndRedrawsTheBalances) {
  ClickerRig::Tables tables;
  tables.handLieMult = 3;
  ClickerRig rig(tables);
  ClickerRig::Money()->SetButtonLieLevel(1);
  rig.Press(rig.lieTap);
  EXPECT_EQ(ClickerRig::Money()->Lies(), 6);
  EXPECT_EQ(ClickerRig::Prestige()->LiesLied(), 6);
  EXPECT_EQ(ClickerRig::Money()->Money(), 0);
  EXPECT_EQ(rig.balance->liesText->text, "6.0");
}

// The price covers the whole batch from the current level on. Ten levels from 0 come to about
// 1448.66, shown as 1.45 K, and one level at 3 costs 100 * 1.08^3, about 125.97.
TEST(FinanceController, FixedBatchesArePricedFromTheCurrentLevel) {
  struct Case {
    int mode;
    int level;
    double price;
    const char* label;
    const char* count;
  };
  const Case cases[] = {
      {0, 0, 100, "$ 100.00", "1"},
      {1, 0, BatchPrice(100, 0, 10), "$ 1.45<size=80%> K</size>", "10"},
      {0, 3, BatchPrice(100, 3, 1), "$ 125.97", "1"},
  };
  for (const Case& c : cases) {
    ClickerRig rig;
    ClickerRig::Upgrades()->SetBuyModule(c.mode);
    ClickerRig::Money()->SetButtonLevel(c.level);
    rig.Frame();
    EXPECT_EQ(rig.finance->upgradeCost, c.price);
    EXPECT_EQ(rig.finance->upgradeCostText->text, c.label);
    EXPECT_EQ(rig.buy->multTextButton->text, c.count);
    EXPECT_EQ(rig.buy->multTextAss->text, c.count);
  }
}

// The count is the largest batch the money covers. At 208 that is still two, because the computed
// sum lies just below 208. At 99 the count is 0, yet the labels show one level and its price of
// 100 while the button stays disabled.
TEST(FinanceController, TheMaximumModeOffersWhatTheMoneyBuys) {
  struct Case {
    double money;
    int count;
    const char* countLabel;
    double price;
    const char* priceLabel;
    bool buyable;
  };
  const Case cases[] = {
      {300, 2, "x2", 207.99999999999994, "$208.00", true},
      {208, 2, "x2", 207.99999999999994, "$208.00", true},
      {99, 0, "x1", 100, "$100.00", false},
  };
  for (const Case& c : cases) {
    ClickerRig rig;
    ClickerRig::Upgrades()->SetBuyModule(3);
    ClickerRig::Money()->SetMoney(c.money);
    rig.Frame();
    EXPECT_EQ(rig.buy->maxAvailableButton, c.count) << c.money;
    EXPECT_EQ(rig.buy->multTextButton->text, c.countLabel) << c.money;
    EXPECT_EQ(rig.finance->upgradeCost, c.price) << c.money;
    EXPECT_EQ(rig.finance->upgradeCostText->text, c.priceLabel) << c.money;
    EXPECT_EQ(rig.finance->buyButton->interactable, c.buyable) << c.money;
    EXPECT_EQ(rig.buy->buttonText->text, "MAX");
  }
}

// The comparison with the price is inclusive, both in a fixed mode and in the maximum mode. With
// 100 against 100 the level is bought and exactly 0 remains, so the next frame disables the
// button.
TEST(FinanceController, MoneyEqualToThePriceBuysAndLeavesNothing) {
  for (int mode : {0, 3}) {
    ClickerRig rig;
    ClickerRig::Upgrades()->SetBuyModule(mode);
    ClickerRig::Money()->SetMoney(100);
    rig.Frame();
    ASSERT_TRUE(rig.finance->buyButton->interactable) << mode;
    rig.Buy();
    EXPECT_EQ(ClickerRig::Money()->Money(), 0) << mode;
    EXPECT_EQ(ClickerRig::Money()->ButtonLevel(), 1) << mode;
    EXPECT_EQ(rig.balance->moneyText->text, "0.0") << "the purchase raises the hub's money event";
    rig.Frame();
    EXPECT_FALSE(rig.finance->buyButton->interactable) << mode;
  }
}

// The button flag is refreshed once a frame, so the purchase itself has to compare money and price
// again. In mode 0, 150 pays for level 0 and leaves 50; the second press finds a price of 108 and
// changes nothing.
TEST(FinanceController, TwoPressesInOneFrameNeverTakeTheMoneyBelowZero) {
  struct Case {
    int mode;
    double money;
    double moneyAfter;
    int levelAfter;
  };
  const Case cases[] = {
      // Both presses pass last frame's flag; the second finds 92 against a level that costs 116.64.
      {3, 300, 300 - 207.99999999999994, 2},
      {0, 150, 50, 1},
      {1, BatchPrice(100, 0, 10) + 1, 1, 10},
  };
  for (const Case& c : cases) {
    ClickerRig rig;
    ClickerRig::Upgrades()->SetBuyModule(c.mode);
    ClickerRig::Money()->SetMoney(c.money);
    rig.Frame();
    ASSERT_TRUE(rig.finance->buyButton->interactable) << c.mode;
    rig.Buy();
    rig.Buy();
    // Compared with a small tolerance, because adding 1 to the batch price and subtracting the
    // price again need not give exactly 1 in floating point.
    EXPECT_DOUBLE_EQ(ClickerRig::Money()->Money(), c.moneyAfter) << c.mode;
    EXPECT_GE(ClickerRig::Money()->Money(), 0) << c.mode;
    EXPECT_EQ(ClickerRig::Money()->ButtonLevel(), c.levelAfter) << c.mode;
  }
}

// The frame sees 150 and counts one level. The money then rises to 330 with no frame in between,
// and the press buys three levels for 100 + 108 + 116.64 = 324.64. The count is therefore worked
// out at the press and not taken from the label.
TEST(FinanceController, APurchaseInTheMaximumModeAfterMoreMoneyCameInBuysTheCurrentCount) {
  ClickerRig rig;
  ClickerRig::Upgrades()->SetBuyModule(3);
  ClickerRig::Money()->SetMoney(150);
  rig.Frame();
  ASSERT_EQ(rig.buy->maxAvailableButton, 1);
  ClickerRig::Money()->SetMoney(330);
  rig.Buy();
  EXPECT_EQ(ClickerRig::Money()->ButtonLevel(), 3);
  EXPECT_DOUBLE_EQ(ClickerRig::Money()->Money(), 330 - 324.63999999999993);
}

// Covers a value just below the range, one just above it and the largest int. Each acts as mode 0:
// one level at 100.
TEST(FinanceController, AStoredModeOutsideTheFourReadsAsTheFirst) {
  for (int stored : {-1, 4, std::numeric_limits<int>::max()}) {
    ClickerRig rig;
    ClickerRig::Upgrades()->SetBuyModule(stored);
    ClickerRig::Money()->SetMoney(1000);
    rig.Frame();
    EXPECT_EQ(rig.buy->buttonText->text, "x1") << stored;
    EXPECT_EQ(rig.finance->upgradeCost, 100) << stored;
    rig.Buy();
    EXPECT_EQ(ClickerRig::Money()->ButtonLevel(), 1) << stored;
    rig.NextMode();
    // The next mode follows from the mode as read, 0, and not from the stored number, so the
    // result is 1 even for the largest int, where adding one would overflow.
    EXPECT_EQ(ClickerRig::Upgrades()->BuyModule(), 1) << stored;
    EXPECT_TRUE(rig.Errors().empty()) << stored;
  }
}

// Begins at mode 2 so that the step from the last mode back to 0 comes early in the sequence. The
// caption is read after a frame, which redraws it.
TEST(BuyModule, FourPressesOfTheModeButtonComeBackToTheStart) {
  ClickerRig rig;
  ClickerRig::Upgrades()->SetBuyModule(2);
  rig.Frame();
  std::vector<std::string> captions;
  std::vector<int> modes;
  for (int i = 0; i < 4; ++i) {
    rig.NextMode();
    rig.Frame();
    modes.push_back(ClickerRig::Upgrades()->BuyModule());
    captions.push_back(rig.buy->buttonText->text);
  }
  EXPECT_EQ(modes, (std::vector<int>{3, 0, 1, 2}));
  EXPECT_EQ(captions, (std::vector<std::string>{"MAX", "x1", "x10", "x100"}));
}

// The assistants' count starts from their own number, not from the button level, which stays 0
// here. With 2 owned, two more cost 242.61, and a third would lift the sum to about 378.66. With
// 100 owned a single one costs far more than 300, so the count is 0 and the label still reads x1.
TEST(BuyModule, CountsTheAssistantsAtTheirOwnLevel) {
  ClickerRig rig;
  ClickerRig::Upgrades()->SetBuyModule(3);
  ClickerRig::Money()->SetMoney(300);
  ClickerRig::Money()->SetAssistantCount(2);
  rig.Frame();
  EXPECT_EQ(rig.buy->maxAvailableAss, 2);  // 116.64 + 125.97 fit, a third does not
  EXPECT_EQ(rig.buy->multTextAss->text, "x2");
  ClickerRig::Money()->SetAssistantCount(100);
  rig.Frame();
  EXPECT_EQ(rig.buy->maxAvailableAss, 0);
  EXPECT_EQ(rig.buy->multTextAss->text, "x1");
}

TEST(FinanceController, WakesWithoutABuyModuleAndSaysSoWhenItNeedsOne) {
  ClickerRig rig;
  BuyModule* saved = BuyModule::instance;
  BuyModule::instance = nullptr;
  // Waking has to get by without the module. The frame after it does need one, and the engine logs
  // the exception instead of passing it on, so the test looks for the message in the log.
  rig.finance->Awake();
  EXPECT_EQ(rig.engine.application().targetFrameRate, 60);
  rig.Frame();
  const auto errors = rig.Errors();
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors.back().find("FinanceController needs a BuyModule in the scene"), std::string::npos) << errors.back();
  // The slot is static and outlives this test's calls, so the rig's own module is put back.
  BuyModule::instance = saved;
}

}  // namespace
}  // namespace longhaul::clicker::testing
