/*
 * Pins down how console commands answer when they cannot take effect, and how further commands
 * join the host's own. Input on a hidden or locked control still succeeds and carries the reason
 * under "ignored", whereas a command whose handler throws a CommandError answers ok = false with
 * the text under "error". Added rows live in the same table as the host's, so they share its
 * names, its help and its refusal after quitting.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Slider.h"
#include "host/CommandTable.h"
#include "host/GameHost.h"
#include "tests/support/SceneSession.h"

namespace longhaul::testing {
namespace {

using json = nlohmann::ordered_json;

TEST(CommandTable, InputOnAHiddenOrLockedControlIsAcceptedAndSaysWhyNothingHappened) {
  SceneSession s;
  s.Frames(1);
  // Locked from here, so the case does not hang on what the scene happens to lock at start.
  s.console().host().Resolve("Clicker/BuyCard/BuyButton").GetComponent<engine::Button>()->interactable = false;
  s.console().host().Resolve("Voyage/ThrustSlider").GetComponent<engine::Slider>()->interactable = false;
  // Read before the commands run, to be compared with the value after them.
  const json thrust = s.Control("Voyage/ThrustSlider")["value"];
  struct Case {
    json command;
    const char* ignored;  // null: nothing to say
  };
  // Three controls that are hidden, the two locked above, and two that are free to act and so must
  // give no reason.
  const Case cases[] = {
      {{{"cmd", "click"}, {"path", "Overlay/Settings/Panel/CloseButton"}}, "inactive"},
      {{{"cmd", "toggle"}, {"path", "Overlay/ConfirmDialog/DontAskAgain"}, {"value", true}}, "inactive"},
      {{{"cmd", "pointer_down"}, {"path", "Voyage/LabMenu/CloseButton"}}, "inactive"},
      {{{"cmd", "click"}, {"path", "Clicker/BuyCard/BuyButton"}}, "not interactable"},
      {{{"cmd", "slider"}, {"path", "Voyage/ThrustSlider"}, {"value", 0.9}}, "not interactable"},
      {{{"cmd", "click"}, {"path", "Overlay/Settings/SettingsButton"}}, nullptr},
      {{{"cmd", "toggle"}, {"path", "Overlay/DebugSwitch"}, {"value", false}}, nullptr},
  };
  for (const Case& c : cases) {
    const json answer = s.Run(c.command);
    EXPECT_EQ(answer["ok"], true) << answer.dump();
    // A missing reason reads as an empty string here, so it fails as a mismatch with the command
    // printed instead of throwing out of the loop.
    if (c.ignored) EXPECT_EQ(answer.value("ignored", ""), c.ignored) << c.command.dump();
    else EXPECT_FALSE(answer.contains("ignored")) << answer.dump();
  }
  // Gives a frame the chance to apply the refused value of 0.9 late, before the slider is read
  // again.
  s.Frames(1);
  EXPECT_EQ(s.Control("Voyage/ThrustSlider")["value"], thrust) << "the locked slider did not move";
}

TEST(CommandTable, AFrontsRowsAnswerBesideTheHostsAndHelpListsThem) {
  SceneSession s;
  host::CommandTable& table = s.console().host().commands();
  int taps = 0;
  table.Add({"tap", R"({"cmd":"tap","name":"Paste save"}  a tap where a control is drawn)", true, [&taps](const json& c) {
               // Thrown before the counter moves, so a refused call leaves no trace in taps.
               if (!c.contains("name")) throw host::CommandError("it needs a \"name\"");
               ++taps;
               return json{{"ok", true}};
             }});
  // A name already taken is refused with an exception, be it one of the host's or one added
  // earlier, and the first row stays in force: the tap below still reaches the handler that
  // counts.
  EXPECT_THROW(table.Add({"frames", "", false, [](const json&) { return json{}; }}), std::invalid_argument)
      << "a front never hides one of the host's commands";
  EXPECT_THROW(table.Add({"tap", "", false, [](const json&) { return json{}; }}), std::invalid_argument);

  EXPECT_EQ(table.Execute({{"cmd", "tap"}, {"name", "Paste save"}})["ok"], true);
  const json refused = table.Execute({{"cmd", "tap"}});
  EXPECT_EQ(refused["ok"], false);
  EXPECT_EQ(refused["error"], "it needs a \"name\"");
  EXPECT_EQ(taps, 1);
  const json help = s.Run({{"cmd", "help"}})["value"];
  // One row more than the host's own: the two refused additions left nothing behind. It also
  // guards the call to back(), where the added row is expected.
  ASSERT_EQ(help.size(), host::CommandTable::HostCommands().size() + 1);
  EXPECT_NE(help.back().get<std::string>().find(R"("cmd":"tap")"), std::string::npos);

  s.App("quit");
  // The same call that succeeded above now gets an error as its answer and not an exception.
  EXPECT_EQ(table.Execute({{"cmd", "tap"}, {"name", "Paste save"}})["error"], "the game has quit");
}

}  // namespace
}  // namespace longhaul::testing
