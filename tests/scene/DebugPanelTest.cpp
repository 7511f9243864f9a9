/*
 * Opens the F3 panel by its switch in two kinds of session and compares what it offers. With
 * default options it must hold no components and the cheat commands must be refused; with
 * developer tools on, its four buttons exist and the money cheat pays.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/SceneQueries.h"

namespace longhaul::testing {
namespace {

// What sits on the F3 panel: every object below it with its components.
std::vector<std::string> PanelContents(SceneSession& s) {
  std::vector<std::string> out;
  // The prefix test takes in the panel object itself, so an empty result means that neither it nor
  // anything below it carries a component. An object with two components gives two entries.
  for (const auto& o : s.Tree()) {
    const std::string path = o["path"];
    if (path.rfind("Overlay/DebugPanel", 0) != 0) continue;
    for (const auto& c : o["components"]) out.push_back(path + " " + c.get<std::string>());
  }
  return out;
}

TEST(DebugPanel, APlayersGameHasNoCheatsAndThePanelCoversNothingOfTheGame) {
  SceneSession s;
  s.Toggle("//DebugSwitch", true);
  s.Frames(1);
  EXPECT_TRUE(Active(s, "Overlay/DebugPanel"));
  EXPECT_EQ(PanelContents(s), std::vector<std::string>{}) << "the window writes the frame times; nothing else is there";
  // In the tab bar (the top 96 units of the canvas), right of the tabs and left of the money.
  const auto at = s.Control("Overlay/DebugPanel")["position"];
  EXPECT_GE(at[1].get<double>(), 1080 - 96);
  EXPECT_GT(at[0].get<double>(), 860);
  EXPECT_LT(at[0].get<double>(), 1500);
  const double money = GetDouble(s, "ModelMoney._money");
  // Run is used instead of Click because Click would report the expected refusal as a test
  // failure.
  for (const char* cheat : {"GameManager.AddCheatMoney", "CarManager.AddFuel", "UIHandler.AddRP"})
    EXPECT_EQ(s.Run({{"cmd", "click"}, {"path", cheat}})["ok"], false) << cheat << " is bound to no control";
  s.Frames(1);
  EXPECT_EQ(GetDouble(s, "ModelMoney._money"), money);
}

TEST(DebugPanel, TheDevelopersGameHasItsButtons) {
  SceneSession::Options developer;
  developer.developerTools = true;
  SceneSession s(developer);
  s.Toggle("//DebugSwitch", true);
  s.Frames(1);
  for (const char* button : {"AddFuel", "Push", "CheatMoney", "AddRP"})
    EXPECT_TRUE(Active(s, std::string("Overlay/DebugPanel/") + button)) << button;
  s.Click("GameManager.AddCheatMoney");
  s.Frames(1);
  // The exact figure relies on a fresh session with no other income before the press.
  EXPECT_EQ(GetDouble(s, "ModelMoney._money"), 1000);
}

}  // namespace
}  // namespace longhaul::testing
