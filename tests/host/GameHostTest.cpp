#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/core/Notation.h"
#include "game/core/PlayerSettings.h"
#include "game/ui/ConfirmDialog.h"
#include "game/roadtrip/CarManager.h"
#include "host/GameHost.h"
#include "tests/support/SceneSession.h"
#include "tools/console/ConsoleSession.h"

namespace longhaul::testing {
namespace {

using json = nlohmann::ordered_json;

// Counts whole lines that match exactly, so saves logged with another text, such as the one on a
// pause, are not included.
long Autosaves(const std::vector<std::string>& log) {
  return std::count(log.begin(), log.end(), std::string("Saved the game (autosave)"));
}

TEST(GameHost, EveryChangeOfThePlayersSettingsIsHeardOnceWhoeverMadeIt) {
  SceneSession s;
  core::PlayerSettingsStore& settings = s.console().host().settings();
  std::vector<core::PlayerSettings> heard;
  settings.Subscribe([&heard](const core::PlayerSettings& now) { heard.push_back(now); });
  s.Frames(1);

  s.Run({{"cmd", "settings"}, {"notation", "scientific"}});
  s.Run({{"cmd", "settings"}, {"notation", "scientific"}});  // no change, nothing to hear
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].notation, core::NotationStyle::Scientific);
  EXPECT_EQ(core::Notation::NotationMethod(1500, "F0"), "1.50e3") << "the rules read the host's settings";

  ui::ConfirmDialog::instance->AskPrestige("", "leap");
  s.Toggle("ConfirmDialog.dontAskAgainToggle", true);
  s.Click("ConfirmDialog.cancelButton");
  s.Frames(1);
  EXPECT_EQ(heard.size(), 1u) << "a cancelled question keeps asking";
  ui::ConfirmDialog::instance->AskPrestige("", "leap");
  s.Toggle("ConfirmDialog.dontAskAgainToggle", true);
  s.Click("ConfirmDialog.confirmButton");
  s.Frames(1);
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_FALSE(heard[1].askBeforeLeap);

  // A refused command changes nothing, not even the half of it that was fine.
  EXPECT_EQ(s.Run({{"cmd", "settings"}, {"notation", "letters"}, {"askBeforePrestige", "yes"}})["ok"], false);
  EXPECT_EQ(heard.size(), 2u);
  // Every setting the panel offers the player, but the window's own fullscreen, is the console's too.
  const json now = s.Run({{"cmd", "settings"}, {"muted", true}, {"autosaveSeconds", 60}})["value"];
  EXPECT_EQ(now["muted"], true);
  EXPECT_EQ(now["autosaveSeconds"], 60);
  EXPECT_FALSE(now.contains("fullscreen"));
  // A key the console does not set is refused, not answered as done while nothing changed: a
  // setting of the window's own, a misspelt one.
  EXPECT_EQ(s.Run({{"cmd", "settings"}, {"fullscreen", true}})["error"],
            "\"fullscreen\" is not a setting the console changes");
  EXPECT_EQ(s.Run({{"cmd", "settings"}, {"muted", false}, {"askBeforePrestig", false}})["ok"], false);
  EXPECT_EQ(settings.get().muted, true) << "the refused command changed nothing";
  EXPECT_EQ(s.Run({{"cmd", "settings"}, {"autosaveSeconds", 0}})["error"],
            "\"autosaveSeconds\" must be a whole number from 1 to 3600");
  settings.Change([](core::PlayerSettings& p) { p.autosaveSeconds = 1'000'000; });
  EXPECT_EQ(settings.get().autosaveSeconds, core::PlayerSettings::kMaxAutosaveSeconds);

  // The sync server, a text: refused with the reason, or where a link that names none goes.
  EXPECT_EQ(s.Run({{"cmd", "settings"}, {"muted", false}, {"syncServer", "http://me:pw@evil.example"}})["error"],
            "\"syncServer\": the server address must not hold a name or a password");
  EXPECT_TRUE(settings.get().muted);
  EXPECT_EQ(s.Run({{"cmd", "settings"}, {"syncServer", "https://sync.example.org"}})["value"]["syncServer"],
            "https://sync.example.org");
  EXPECT_EQ(s.console().host().syncServer(), "https://sync.example.org");
}

TEST(GameHost, AutosaveRunsOnTheGameClockAtTheSettingsIntervalOnlyWhenAskedAndNotWhilePaused) {
  // Declared before the console so that it outlives it, as locals are destroyed in reverse order.
  TempFolder folder;
  tools::ConsoleOptions options;
  options.dataDir = folder.path();
  options.seed = 1;
  options.clock = "2026-12-18 08:15:20Z";
  options.autosaveSeconds = 2;
  tools::ConsoleSession console(options);
  host::GameHost& host = console.host();
  std::vector<bool> told;
  host.OnAutosave([&told](bool saved) { told.push_back(saved); });
  // Empties the log of what start-up wrote, so each later read covers only the frames run since
  // the one before.
  host.TakeLog();

  // 119 frames are 1.98 s, just short of the 2 s interval. The two that follow bring it to 121
  // frames or 2.02 s, which leaves a frame to spare for rounding in the sum of 1/60 steps.
  for (int i = 0; i < 119; ++i) host.Frame(1.0f / 60.0f);
  EXPECT_EQ(Autosaves(host.TakeLog()), 0);
  for (int i = 0; i < 2; ++i) host.Frame(1.0f / 60.0f);
  EXPECT_EQ(Autosaves(host.TakeLog()), 1);
  EXPECT_EQ(told, std::vector<bool>{true});

  host.settings().Change([](core::PlayerSettings& s) { s.autosaveSeconds = 5; });
  // Four seconds would hold a save or two at the old interval of 2 s and none at 5 s. The 61
  // frames after them reach 301, or 5.02 s.
  for (int i = 0; i < 60 * 4; ++i) host.Frame(1.0f / 60.0f);
  EXPECT_EQ(Autosaves(host.TakeLog()), 0) << "the new interval holds at once";
  for (int i = 0; i < 61; ++i) host.Frame(1.0f / 60.0f);
  EXPECT_EQ(Autosaves(host.TakeLog()), 1);

  host.Pause(true);
  // Twenty seconds, four times the interval, so a timer still running during the pause would show.
  for (int i = 0; i < 60 * 20; ++i) host.Frame(1.0f / 60.0f);
  EXPECT_EQ(Autosaves(host.TakeLog()), 0) << "the pause saved; in the background nothing changes";
  host.Pause(false);

  // A session without autosaveSeconds set, run for 3600 frames.
  SceneSession plain;
  plain.Frames(60 * 60);
  EXPECT_EQ(Autosaves(plain.Log()), 0) << "the console saves on its own only when asked";
}

// A window presses what its finger is on; the console may still lift that finger by the path.
TEST(GameHost, APointerDownOnAnObjectHandedOverIsLiftedByItsPathToo) {
  SceneSession s;
  s.Frames(1);
  host::GameHost& host = s.console().host();
  host.PointerDown(static_cast<const engine::GameObject&>(host.Resolve("//GasPedal")));
  s.Frames(1);
  EXPECT_TRUE(roadtrip::CarManager::instance->gasIsOn);
  s.PointerUp("//GasPedal");
  s.Frames(1);
  EXPECT_FALSE(roadtrip::CarManager::instance->gasIsOn);
  EXPECT_TRUE(host.heldPointers().empty());
}

}  // namespace
}  // namespace longhaul::testing
