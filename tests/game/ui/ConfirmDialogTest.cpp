/*
 * Takes one scene through the questions for the reset, the leap and the prestige, and checks which
 * of them "Don't ask again" silences. AskPrestige serves two of them, told apart by its second
 * argument, and each has its own setting. The steps build on one another, as settings and backups
 * carry over, so their order matters.
 */
#include "game/ui/ConfirmDialog.h"

#include <gtest/gtest.h>

#include "tests/support/SceneQueries.h"

namespace longhaul::testing {
namespace {

using ui::ConfirmDialog;

TEST(ConfirmDialog, DontAskAgainSkipsOnlyTheQuestionItWasShownWithAndNeverTheReset) {
  SceneSession s;
  s.Set("ModelMoney._money", 10);
  s.Frames(1);
  ConfirmDialog::instance->AskReset();
  EXPECT_FALSE(Active(s, "ConfirmDialog.dontAskAgainToggle")) << "the reset always asks";
  s.Click("ConfirmDialog.cancelButton");
  s.Frames(1);

  ConfirmDialog::instance->AskPrestige("", "leap");
  ASSERT_TRUE(Active(s, "ConfirmDialog.dontAskAgainToggle"));
  s.Toggle("ConfirmDialog.dontAskAgainToggle", true);
  s.Click("ConfirmDialog.confirmButton");
  s.Frames(1);
  EXPECT_FALSE(s.console().host().settings().get().askBeforeLeap);
  EXPECT_EQ(s.Run({{"cmd", "settings"}})["value"]["askBeforeLeap"], false);
  EXPECT_EQ(s.Run({{"cmd", "settings"}})["value"]["askBeforePrestige"], true) << "the prestige still asks";

  ConfirmDialog::instance->AskPrestige("");
  EXPECT_TRUE(ConfirmDialog::instance->IsOpen()) << "the prestige's question is its own";
  s.Click("ConfirmDialog.cancelButton");
  s.Frames(1);

  // Money is put back so that the 0 below proves the leap ran without a dialog.
  s.Set("ModelMoney._money", 10);
  ConfirmDialog::instance->AskPrestige("", "leap");  // runs at once: no question, no dialog
  EXPECT_FALSE(ConfirmDialog::instance->IsOpen());
  s.Frames(1);
  EXPECT_EQ(GetDouble(s, "ModelMoney._money"), 0);
  const json points = s.Run({{"cmd", "backups"}})["value"];
  // One backup for each of the two leaps; the questions that were cancelled in between added none.
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[1]["reason"], "leap");

  // And the prestige's own "Don't ask again" leaves the leap's switch alone.
  s.Run({{"cmd", "settings"}, {"askBeforeLeap", true}});
  ConfirmDialog::instance->AskPrestige("");
  s.Toggle("ConfirmDialog.dontAskAgainToggle", true);
  s.Click("ConfirmDialog.confirmButton");
  s.Frames(1);
  EXPECT_FALSE(s.console().host().settings().get().askBeforePrestige);
  // Means something only because the leap's setting was switched on again just before; its own
  // toggle had left it false.
  EXPECT_TRUE(s.console().host().settings().get().askBeforeLeap);

  ConfirmDialog::instance->AskReset();
  EXPECT_TRUE(ConfirmDialog::instance->IsOpen()) << "the reset still asks";
  // Changed while the reset's dialog is open. That dialog is then cancelled, so the open one below
  // can only be the prestige's.
  s.Run({{"cmd", "settings"}, {"askBeforePrestige", true}});
  s.Click("ConfirmDialog.cancelButton");
  s.Frames(1);
  ConfirmDialog::instance->AskPrestige("");
  EXPECT_TRUE(ConfirmDialog::instance->IsOpen()) << "the setting turns asking back on";
}

}  // namespace
}  // namespace longhaul::testing
