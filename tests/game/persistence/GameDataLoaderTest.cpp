/*
 * Runs the game scene in a SceneSession and checks when the loader writes and reads the save
 * folder: on pause, on coming back, at start, at a prestige and at a reset. A test sets fields by
 * path, drives the scene with app events, clicks and frames, then compares the records in memory
 * with the files that OnDisk decodes. Frames have to run between a request and its check, because
 * the reload after a prestige, for one, waits for the end of the frame. The tests move the clock
 * by hand, so the time stamp in a file shows which moment it was written for.
 */
#include "game/persistence/GameDataLoader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "game/core/StorageService.h"
#include "game/persistence/Config.h"
#include "game/persistence/SaveFolder.h"
#include "tests/support/SaveFiles.h"
#include "tests/support/SceneSession.h"

namespace longhaul::services {
namespace {

namespace fs = std::filesystem;
using testing::Names;
using testing::SceneSession;

// Matches a whole log line; a line that merely contains the text does not count.
bool Has(const std::vector<std::string>& lines, std::string_view line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// A folder owned by the test outlives a session, so a second session can start from what the first
// one left.
SceneSession::Options InFolder(const std::string& folder) {
  SceneSession::Options options;
  options.dataDir = folder;
  return options;
}

// What the files on disk hold, as the save tool reads them.
nlohmann::ordered_json OnDisk(const std::string& folder) { return SaveFolder(folder).Dump(); }

TEST(GameDataLoaderScene, PauseLogsAndLeavesExactlyTheFiveFilesStampedWithTheMoment) {
  SceneSession game;
  game.Frames(2);
  // The session's clock starts at 08:15:20, so 65 seconds more give the 08:16:25 expected on disk
  // below.
  game.ClockAdvance(65);
  game.App("pause");
  EXPECT_TRUE(Has(game.Log(), "App is paused"));
  EXPECT_EQ(Names(game.dataDir()),
            (std::vector<std::string>{"userData", "userData.manifest", "userDataGAME_FILE_SAVE_MONEY", "userDataOfflineSave",
                                      "userDataPrestigeSave", "userDataStuffSave", "userDataUpgradesSave"}));
  // "userData" is both a folder of its own and the prefix of the file names beside it; the folder
  // itself stays empty.
  EXPECT_TRUE(fs::is_empty(game.dataDir() + "/userData"));
  const std::vector<std::pair<std::string, std::uintmax_t>> sizes{{"GAME_FILE_SAVE_MONEY", 678}, {"PrestigeSave", 237},
                                                                  {"OfflineSave", 193}, {"UpgradesSave", 491},
                                                                  {"StuffSave", 912}};
  for (const auto& [name, size] : sizes) EXPECT_EQ(fs::file_size(game.dataDir() + "/userData" + name), size) << name;
  EXPECT_EQ(OnDisk(game.dataDir())["ModelOffline"]["_dateTime"], "2026-12-18 08:16:25Z");
}

TEST(GameDataLoaderScene, ComingBackReturnsToStartingAndTouchesNoFile) {
  SceneSession game;
  game.Frames(1);
  game.App("focus_lost");
  EXPECT_TRUE(Has(game.Log(), "App lost focus"));
  // With the folder emptied while the app is in the background, a write on the way back would show
  // up as a new file.
  for (const auto& name : Names(game.dataDir())) fs::remove_all(game.dataDir() + "/" + name);
  game.App("focus_gained");
  game.App("resume");
  EXPECT_TRUE(fs::is_empty(game.dataDir()));
  EXPECT_TRUE(Has(game.Log(), "New state: Starting"));
}

TEST(GameDataLoaderScene, HandTruncatedFileStartsAsDefaultsWhileTheOthersLoad) {
  testing::TempFolder folder;
  {
    // The inner scope ends the first session before its file is cut, so the second one can only
    // know these values from the disk.
    SceneSession game(InFolder(folder.path()));
    game.Frames(1);
    game.Set("ModelMoney._money", 321);
    game.Set("ModelStuff._researchPoints", 4000);
    game.App("pause");
  }
  // The pause test expects 912 bytes for this file, so 500 leaves it without its end. The money
  // file is untouched and must still give 321, while the research points fall back to their
  // default of 99.
  fs::resize_file(folder.path() + "/userDataStuffSave", 500);
  SceneSession again(InFolder(folder.path()));
  EXPECT_TRUE(Has(again.Log(), "File Not found in directory"));
  EXPECT_EQ(again.Get("ModelMoney._money"), 321);
  EXPECT_EQ(again.Get("ModelStuff._researchPoints"), 99);
}

TEST(GameDataLoaderScene, PrestigeIsSavedByTheOldSceneBeforeTheNewOneLoadsIt) {
  SceneSession game;
  game.Frames(1);
  game.Set("ModelPrestige._moneyStolen", 1600000);
  game.Set("ModelStuff._lifeTimeDistance", 1e10);
  game.Set("ModelMoney._money", 5000);
  GameDataLoader* before = GameDataLoader::instance;
  ASSERT_NE(before, nullptr);
  before->Prestige();
  // Holding this pointer keeps the replaced record alive, so the record loaded later cannot get
  // the same address and the comparison of the two pointers below is sound.
  const auto replaced = StorageService::Prestige();
  EXPECT_EQ(replaced->PrestigeMult(), 2.0);
  // The reload happens at the end of this frame; a frame of no time keeps the ship from adding
  // to the lifetime distance the new record holds.
  game.Frames(1, 0);

  ASSERT_NE(GameDataLoader::instance, nullptr);
  EXPECT_NE(StorageService::Prestige(), replaced);  // the new scene loaded it from its file...
  EXPECT_EQ(game.Get("ModelPrestige._prestigeMult"), 2);  // ...which the old scene had just written
  EXPECT_EQ(game.Get("ModelStuff._prestigeBonus"), 11);
  EXPECT_EQ(game.Get("ModelStuff._lifeTimeDistance"), 1e10);
  EXPECT_EQ(game.Get("ModelMoney._money"), 0);
  const auto disk = OnDisk(game.dataDir());
  EXPECT_EQ(disk["ModelPrestige"]["_prestigeMult"], 2);
  EXPECT_EQ(disk["ModelStuff"]["_lifeTimeDistance"], 1e10);
}

TEST(GameDataLoaderScene, ResetGoesThroughTheSettingsPanelAndTheConfirmDialog) {
  SceneSession game;
  game.Frames(1);
  game.Set("ModelMoney._money", 5000);
  game.Click("SettingsPanel.Open");
  game.Frames(1);
  game.Click("SettingsPanel.AskReset");
  game.Frames(1);
  // The fallback passed to value() is the answer that fails the check: false here, and true where
  // the button should be inactive. A missing "active" key therefore cannot pass for either state.
  EXPECT_TRUE(game.Control("ConfirmDialog.confirmButton").value("active", false));
  const std::string question = game.Text("ConfirmDialog.messageText");
  EXPECT_NE(question.find("lost"), std::string::npos) << question;
  EXPECT_NE(question.find("kept"), std::string::npos) << question;

  game.Click("ConfirmDialog.cancelButton");
  game.Frames(2);
  EXPECT_EQ(game.Get("ModelMoney._money"), 5000);
  EXPECT_FALSE(game.Control("ConfirmDialog.confirmButton").value("active", true));

  game.Click("SettingsPanel.Open");
  game.Frames(1);
  game.Click("SettingsPanel.AskReset");
  game.Frames(1);
  // Ten seconds after the 08:15:20 start give the 08:15:30 expected on disk, which ties the file
  // to this reset.
  game.ClockAdvance(10);
  game.Click("ConfirmDialog.confirmButton");
  game.Frames(2);
  EXPECT_EQ(game.Get("ModelMoney._money"), 0);
  const auto disk = OnDisk(game.dataDir());
  EXPECT_EQ(disk["ModelMoney"]["_money"], 0);
  EXPECT_EQ(disk["ModelOffline"]["_dateTime"], "2026-12-18 08:15:30Z");
  EXPECT_EQ(disk["files"]["ModelMoney"]["status"], "read");
}

TEST(GameDataLoaderScene, ConfirmButtonDoesNothingWithoutAnOpenQuestion) {
  SceneSession game;
  game.Frames(1);
  // Any amount other than 0 will do, as a reset that slipped through would leave 0 here.
  game.Set("ModelMoney._money", 5000);
  // A hidden dialog's button ignores clicks, and so does the address of the operation it guards.
  game.Run({{"cmd", "click"}, {"path", "GameDataLoader.Reset"}});
  game.Frames(2);
  EXPECT_EQ(game.Get("ModelMoney._money"), 5000);
}

}  // namespace
}  // namespace longhaul::services
