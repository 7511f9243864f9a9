/*
 * Checks the prestige preview, when the prestige is offered and what its button asks, plus
 * FinanceController's reading of the hand multiplier. Tests write the stores of a ClickerRig and
 * run a frame before reading the preview or the button's flag.
 */
#include "game/clicker/PrestigeController.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/game/clicker/ClickerRig.h"

namespace longhaul::clicker::testing {
namespace {

TEST(PrestigeController, PreviewsTheMultiplierAndOffersItFromTheCurrentOne) {
  struct Case {
    double stolen;
    double mult;
    const char* preview;
    const char* current;
    bool offered;
  };
  // The preview is the fourth root of stolen / 100000, so 1600000 gives 2. An equal multiplier is
  // still offered, 2 against 2, but a lower one is not, 2 against 2.5.
  const Case cases[] = {
      {1600000, 1, "x2.000", "1", true},
      {100000, 1, "x1.000", "1", true},
      {0, 1, "x0.000", "1", false},
      {1600000, 2, "x2.000", "2", true},
      {1600000, 2.5, "x2.000", "2.5", false},
  };
  for (const Case& c : cases) {
    ClickerRig rig;
    ClickerRig::Prestige()->SetMoneyStolen(c.stolen);
    ClickerRig::Prestige()->SetPrestigeMult(c.mult);
    rig.Frame();
    EXPECT_EQ(rig.prestige->prestigeText->text, c.preview) << c.stolen;
    EXPECT_EQ(rig.prestige->globalValueText->text, c.current) << c.stolen;
    EXPECT_EQ(rig.prestige->prestigeButton->interactable, c.offered) << c.stolen << " at x" << c.mult;
  }
}

TEST(PrestigeController, TheButtonAsksTheDialogWithThePreview) {
  ClickerRig rig;
  ClickerRig::Prestige()->SetMoneyStolen(1600000);
  rig.Frame();
  rig.Press(rig.prestige->prestigeButton);
  ASSERT_TRUE(rig.dialog->IsOpen());
  EXPECT_EQ(rig.dialog->messageText->text, std::string(ui::ConfirmDialog::kPrestigeMessage) +
                                               "\nTap multiplier after the prestige: x2.000");
}

TEST(PrestigeController, APressOnAStaleFlagAsksNothing) {
  ClickerRig rig;
  ClickerRig::Prestige()->SetMoneyStolen(1600000);
  rig.Frame();
  ASSERT_TRUE(rig.prestige->prestigeButton->interactable);
  // The flag was set by the last frame, when 2 beat 1. With 3 stored it is out of date, so the
  // click gets through and AskPrestige has to compare again.
  ClickerRig::Prestige()->SetPrestigeMult(3);
  rig.Press(rig.prestige->prestigeButton);
  EXPECT_FALSE(rig.dialog->IsOpen());
}

TEST(FinanceController, TheUpgradeEventReadsTheHandMultiplierAgain) {
  ClickerRig rig;
  EXPECT_EQ(rig.finance->handMult, 1);
  // The write alone leaves finance->handMult at 1; the event makes it read entry 2 of the rig's
  // {1, 2, 5}.
  ClickerRig::Upgrades()->SetHandStealLevel(2);
  rig.hub->Upgraded();
  EXPECT_EQ(rig.finance->handMult, 5);
}

}  // namespace
}  // namespace longhaul::clicker::testing
