/*
 * Plays the game together with its shell on a pretend platform and checks what the player would
 * see: cards, notices, settings, tabs and the saves that result. Most steps go in as JSON commands
 * through the host's command table, then frames are run, and the outcome is read from the shell's
 * cards and notice, from the text last painted, or from what the platform was handed. Time moves
 * only as far as a test runs frames, so waits are written as frame counts at 60 a second. A notice
 * still on show holds back the next one, which is why several tests run five seconds between two
 * steps.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "frontend/shell/AdCaptions.h"
#include "frontend/shell/HouseAdService.h"
#include "engine/GameObject.h"
#include "game/ads/GarageAdOffer.h"
#include "frontend/shell/Platform.h"
#include "frontend/shell/Shell.h"
#include "host/CommandTable.h"
#include "host/GameHost.h"
#include "tests/frontend/FakePainter.h"
#include "tests/support/SceneSession.h"

namespace longhaul::testing {
namespace {

using json = nlohmann::ordered_json;
using frontend::Platform;
using frontend::SaveCardsModel;
using Card = SaveCardsModel::Card;

// The machine as the shell sees it, with nothing behind it: a clipboard, files handed over and
// given, a cursor and a switch, and a painter that remembers what it was asked to write.
class FakePlatform final : public Platform {
 public:
  FakePainter painter;
  // Empty until a copy is made; a paste then gets an empty text.
  std::optional<std::string> clipboard;
  std::vector<std::string> handedOver;
  // When set, handing over a save throws this text as the reason, and goes on doing so until it is
  // reset.
  std::optional<std::string> handOverFails;
  std::map<std::string, GivenFile> given;
  bool hand = false;
  bool fullscreen = false;
  double seconds = 0;

  frontend::Painter& BeginFrame() override {
    // Each frame starts with no text, so Wrote answers for the last drawn frame alone and not for
    // anything shown earlier.
    painter.texts.clear();
    return painter;
  }
  void EndFrame() override {}
  // The shell that asks; without one, the answer waits in `asked` as a browser's would.
  frontend::Shell* shell = nullptr;
  // Count the requests, so a test can tell that the shell asked even when no answer was given.
  int asked = 0, chosen = 0;
  void AskForClipboardText() override {
    ++asked;
    // The answer arrives inside the request, before the shell's own call returns. With shell null
    // nothing comes back, and the test calls Pasted itself later.
    if (shell) shell->Pasted(clipboard.value_or(""));
  }
  void ChooseFile() override { ++chosen; }
  bool SetClipboardText(const std::string& text, std::string&) override {
    clipboard = text;
    return true;
  }
  std::string HandOverSaveText(std::string_view text) override {
    // Thrown before the text is stored, so handedOver holds successful copies only.
    if (handOverFails) throw std::runtime_error(*handOverFails);
    handedOver.emplace_back(text);
    // The size is taken after the text was added, so the first copy is copy-1.txt and the second
    // copy-2.txt.
    return "copy-" + std::to_string(handedOver.size()) + ".txt";
  }
  GivenFile ReadGivenFile(const std::string& name) override {
    auto it = given.find(name);
    // A name that was never given yields a default GivenFile, as for a file that is not there.
    return it == given.end() ? GivenFile{} : it->second;
  }
  void SetHandCursor(bool on) override { hand = on; }
  bool SetFullscreen(bool on) override {
    fullscreen = on;
    return true;
  }
  // Every look at the clock moves it on by a millisecond. Work that is limited by time therefore
  // ends after a fixed number of looks, the same on a fast and a slow machine.
  double WallSeconds() override { return seconds += 0.001; }

  bool Wrote(const std::string& text) const {
    for (const auto& call : painter.texts)
      if (call.text.find(text) != std::string::npos) return true;
    return false;
  }
};

// A game with its shell on the fake platform, played through the one command table as a
// script plays the window.
class ShellGame {
 public:
  // The base game has no autosave, no file row and no adverts; a test switches on what it needs.
  // Without houseAds the host is given no factory, and the shell receives a null pointer.
  explicit ShellGame(bool autosave = false, bool saveFileRow = false, bool houseAds = false)
      : host_(Options(folder_, autosave, houseAds ? &houseAds_ : nullptr)),
        shell_(host_, platform, {folder_.path() + "/data", folder_.path() + "/state", std::nullopt, saveFileRow},
               houseAds_) {
    // Set last, when the shell exists. From here on a paste is answered within the tap that asks
    // for it.
    platform.shell = &shell_;
  }
  // Null unless the game was made with houseAds. The host owns the service, so the pointer is good
  // only while this game lives.
  frontend::HouseAdService* houseAds() { return houseAds_; }

  json Run(const json& command) { return host_.commands().Execute(command); }
  // A failed ASSERT leaves this function, not the test that called it, so the later steps still
  // run and may fail as a consequence; the first failure is the one to read.
  void Expect(const json& command) {
    const json answer = Run(command);
    ASSERT_EQ(answer["ok"], true) << command.dump() << " " << answer.dump();
  }
  void Frames(int n) {
    // Many updates but one drawing at the end, so what Wrote finds is the state after the last
    // step. Text that came and went in between is not seen.
    for (int i = 0; i < n; ++i) shell_.Update(1.0f / 60.0f);
    shell_.Draw();
  }
  void Tap(const std::string& name) {
    Expect({{"cmd", "tap"}, {"name", name}});
    // One frame after the tap, so the card or notice it caused is drawn before the test looks.
    Frames(1);
  }
  void OpenSettings() {
    Expect({{"cmd", "click"}, {"path", "SettingsPanel.Open"}});
    Frames(2);
  }
  double Money() { return Run({{"cmd", "get"}, {"path", "ModelMoney._money"}})["value"].get<double>(); }

  // Declared ahead of the host and the shell, so it is built before them and destroyed after them.
  FakePlatform platform;
  host::GameHost& host() { return host_; }
  std::string dataDir() const { return folder_.path() + "/data"; }
  frontend::Shell& shell() { return shell_; }
  const SaveCardsModel& cards() const { return shell_.cards(); }

 private:
  // Static because it runs while host_ is still being built; it may touch only what it is handed,
  // and folder_ is ready by then.
  static host::HostOptions Options(const TempFolder& folder, bool autosave, frontend::HouseAdService** houseAds) {
    host::HostOptions options;
    if (houseAds)
      options.makeAdService = [houseAds](engine::Engine& engine, const scene::Content&) {
        // The raw pointer is noted before ownership goes to the host, since the shell needs the
        // same service.
        auto service = std::make_unique<frontend::HouseAdService>(engine);
        *houseAds = service.get();
        return service;
      };
    options.autosave = autosave;
    // One second, so a test with autosave on gets its first save after about 60 frames.
    options.autosaveSeconds = 1;
    options.dataDir = folder.path() + "/data";
    options.stateDir = folder.path() + "/state";
    // Seed and start of the clock are fixed, so two games given the same commands go the same way;
    // the comparison of saves byte for byte further down rests on this.
    options.seed = 1;
    options.clockStart = "2026-12-18 08:15:20Z";
    return options;
  }

  TempFolder folder_;
  // Must stay between folder_ and shell_ and before host_: members are initialised in this order,
  // and placed after host_ its nullptr would wipe out the pointer the factory stored.
  frontend::HouseAdService* houseAds_ = nullptr;
  host::GameHost host_;
  frontend::Shell shell_;
};

TEST(Shell, APastedSaveIsShownAskedAboutAndReplacesTheGameAndItsRestorePointBringsTheOldOneBack) {
  ShellGame game;
  game.Frames(2);
  game.Expect({{"cmd", "set"}, {"path", "ModelMoney._money"}, {"value", 777}});
  game.Expect({{"cmd", "set"}, {"path", "ModelPrestige._level"}, {"value", 10}});
  game.Expect({{"cmd", "set"}, {"path", "ModelMoney._buttonLevel"}, {"value", 63}});
  // Exported now, with money 777, level 10 and tap level 63. The game then moves on to 5000 and
  // 999, so the pasted save and the running game cannot be mistaken for each other.
  const std::string other = game.Run({{"cmd", "export_text"}})["value"];
  game.Expect({{"cmd", "set"}, {"path", "ModelMoney._money"}, {"value", 5000}});
  game.Expect({{"cmd", "set"}, {"path", "ModelPrestige._level"}, {"value", 999}});

  game.Expect({{"cmd", "clipboard"}, {"text", other}});
  game.OpenSettings();
  game.Tap("Paste save");
  ASSERT_EQ(game.cards().card, Card::Question);
  EXPECT_TRUE(game.platform.Wrote("Replace your game with this save?"));
  // The facts are found by position: 0 is the money, 3 the rank and 4 the tap level. A fact put in
  // between shifts these.
  EXPECT_EQ(game.cards().facts.at(0), (std::pair<std::string, std::string>{"Money", "$777"}));
  // In the clicker tab's own words: its rank's name and its tap level.
  EXPECT_EQ(game.cards().facts.at(3), (std::pair<std::string, std::string>{"Clicker rank", "Fence"}));
  EXPECT_EQ(game.cards().facts.at(4), (std::pair<std::string, std::string>{"Tap level", "63"}));
  EXPECT_EQ(game.Money(), 5000) << "nothing is replaced before the player says so";

  game.Tap("Replace game");
  EXPECT_EQ(game.cards().card, Card::None);
  EXPECT_EQ(game.shell().chrome().notice, "Save pasted");
  EXPECT_EQ(game.Money(), 777);

  game.OpenSettings();
  game.Tap("Restore points");
  ASSERT_EQ(game.cards().card, Card::RestoreList);
  // The single point was made by the paste itself and holds the game it replaced, hence $5.00 K
  // and not $777.
  ASSERT_EQ(game.cards().points.size(), 1u);
  EXPECT_EQ(game.cards().points[0].reason, "Import");
  EXPECT_EQ(game.cards().points[0].money, "$5.00 K");
  EXPECT_EQ(game.cards().points[0].level, "Puppet Master") << "a level beyond the table reads as its last, as the tab";
  game.Tap("Restore point 1");
  ASSERT_EQ(game.cards().card, Card::Question);
  EXPECT_TRUE(game.platform.Wrote("Bring back this restore point?"));
  game.Expect({{"cmd", "key"}, {"name", "Escape"}});
  EXPECT_EQ(game.cards().card, Card::RestoreList) << "Esc on the question goes back to the list";
  game.Frames(1);
  game.Tap("Restore point 1");
  game.Tap("Restore");
  EXPECT_EQ(game.cards().card, Card::None);
  game.Frames(5 * 60);  // the notices before it have had their turn
  // Only the beginning is compared, as the rest depends on the restore point.
  EXPECT_EQ(game.shell().chrome().notice.rfind("Restored the game from ", 0), 0u) << game.shell().chrome().notice;
  EXPECT_EQ(game.Money(), 5000);
}

// Asks the command table whether the object at the path is active. An answer without that field
// makes get throw, so a wrong path does not pass for an inactive object.
bool Active(ShellGame& game, const std::string& path) {
  return game.Run({{"cmd", "control"}, {"path", path}})["value"]["active"].get<bool>();
}

// A button that says it waits is greyed and takes no tap; the x2 button counts its bonus down.
TEST(Shell, AdvertButtonsThatCannotBeUsedSayWhyAndTakeNoTap) {
  ShellGame game(false, false, true);
  game.Frames(2);
  game.Expect({{"cmd", "key"}, {"name", "Escape"}});  // the welcome
  game.Frames(2);
  game.Expect({{"cmd", "toggle"}, {"path", "Road/Garage/GarageToggle"}, {"value", true}});
  game.Frames(30);
  game.Expect({{"cmd", "tap"}, {"path", "Road/Garage/Panel/AdButton"}});
  game.Frames(30);
  ASSERT_TRUE(Active(game, "Road/Garage/AdPopup"));
  game.Frames(3 * 60);  // the offer loads its advert once the popup first opens
  game.Expect({{"cmd", "tap"}, {"path", "Road/Garage/AdPopup/WatchButton"}});
  game.Frames(2);
  ASSERT_TRUE(game.houseAds()->showing());
  // Long enough for the advert to run to its end; Escape then closes it with the reward earned.
  game.Frames(6 * 60);
  game.Expect({{"cmd", "key"}, {"name", "Escape"}});  // closes the advert, watched to its end
  game.Frames(30);
  EXPECT_FALSE(Active(game, "Road/Garage/AdPopup")) << "the reward closes the popup";
  // First makes sure that a wait has begun at all; the caption checked next is how the player sees
  // it.
  ASSERT_GT(game.houseAds()->SecondsUntilNext(*game.host().Resolve("Road/Garage/AdPopup/WatchButton").GetComponent<ads::GarageAdOffer>()), 0);
  EXPECT_TRUE(game.platform.Wrote("Next in 5:00"));
  game.Expect({{"cmd", "tap"}, {"path", "Road/Garage/Panel/AdButton"}});
  game.Frames(5);
  EXPECT_FALSE(Active(game, "Road/Garage/AdPopup")) << "an offer that cannot fill does not open";

  game.Expect({{"cmd", "set"}, {"path", "ModelStuff._isAdActive"}, {"value", true}});
  // Times are rounded up to whole seconds: 164.2, less the one frame run below, is still above
  // 164, so it shows as 165 seconds, 2:45. In the same way 59.01 becomes 60 and carries into the
  // minute, 1:00.
  game.Expect({{"cmd", "set"}, {"path", "ModelStuff._adTimer"}, {"value", 164.2}});
  game.Expect({{"cmd", "key"}, {"name", "2"}});
  game.Frames(1);
  EXPECT_TRUE(game.platform.Wrote("2:45")) << "the time left of the bonus, on its button";
  EXPECT_EQ(frontend::AdCaptions::BonusCaption(59.01), "x2 <size=70%>1:00</size>");
}

TEST(Shell, AScriptReadsEveryLineAndNamesTheOneItCannotUseAndTheLayoutGoesToItsFile) {
  ShellGame game;
  TempFolder files;
  // Returns the full path, so a script can be written and loaded in one go. Binary mode keeps the
  // "\r\n" in the text as given.
  const auto write = [&](const std::string& name, const std::string& text) {
    std::ofstream(files.path() + "/" + name, std::ios::binary) << text;
    return files.path() + "/" + name;
  };
  const std::string layout = files.path() + "/layout.json";
  // Blank lines, a Windows line end, and a last line without one.
  const std::string script = write("play.jsonl", "{\"cmd\":\"set\",\"path\":\"ModelMoney._money\",\"value\":5}\n\n \r\n"
                                                 "{\"frame\":2,\"cmd\":\"set\",\"path\":\"ModelMoney._money\",\"value\":7}\r\n"
                                                 "{\"frame\":3,\"cmd\":\"layout\",\"file\":\"" + layout + "\"}");
  std::string error;
  ASSERT_TRUE(game.shell().LoadScript(script, error)) << error;
  // The first command has no frame number and is due at once; the one for frame 2 must not have
  // run yet, so the money is 5.
  game.Frames(1);
  EXPECT_EQ(game.Money(), 5);
  // Takes the game past frame 3, so the layout command has run and its file can be read below.
  game.Frames(3);
  EXPECT_EQ(game.Money(), 7);
  std::ifstream written(layout, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '\n');
  // With exceptions switched off, a text that is not JSON gives a discarded value, which is no
  // object, and the check fails with the text shown.
  EXPECT_TRUE(json::parse(text, nullptr, false).is_object()) << text;

  const json refused = game.Run({{"cmd", "layout"}, {"file", files.path() + "/no/such/folder/layout.json"}});
  EXPECT_EQ(refused["error"], "the layout could not be written there") << refused.dump();
  const std::string get = "{\"cmd\":\"get\",\"path\":\"ModelMoney._money\"}\n";
  for (const auto& [lines, why] : std::vector<std::pair<std::string, std::string>>{
           {get + "\n[1]\n", " line 3 is not a JSON object"},
           {get + "{\"frame\":-1,\"cmd\":\"fps\"}", " line 2: \"frame\" must be a whole number from 0 up"}}) {
    const std::string bad = write("bad.jsonl", lines);
    EXPECT_FALSE(game.shell().LoadScript(bad, error));
    EXPECT_EQ(error, bad + why);
  }
  EXPECT_FALSE(game.shell().LoadScript(files.path() + "/missing.jsonl", error));
  EXPECT_EQ(error, "cannot read the script " + files.path() + "/missing.jsonl");
}

TEST(Shell, TheAutosaveSavesQuietly) {
  ShellGame game(true);
  // 90 frames are one and a half seconds, enough for an autosave interval of one second to run
  // out.
  game.Frames(90);
  const auto log = game.host().TakeLog();
  EXPECT_NE(std::find(log.begin(), log.end(), "Saved the game (autosave)"), log.end());
  EXPECT_EQ(game.shell().chrome().notice, "") << "only a save the player asked for says Saved";
}

TEST(Shell, ADroppedSaveFileIsConfirmedAsAFileOpened) {
  ShellGame game;
  game.Frames(2);
  game.Expect({{"cmd", "set"}, {"path", "ModelMoney._money"}, {"value", 777}});
  const std::string other = game.Run({{"cmd", "export_text"}})["value"];
  // The fields are whether the file was read, its text, and the title and reason of a refusal,
  // empty here.
  game.platform.given["save.txt"] = {true, other, "", ""};
  game.Expect({{"cmd", "drop"}, {"file", "save.txt"}});
  game.Frames(1);
  game.Tap("Replace game");
  EXPECT_EQ(game.shell().chrome().notice, "Save file opened");
}

TEST(Shell, WhatIsNoSaveIsRefusedWithItsReasonAndChangesNothing) {
  struct Case {
    const char* what;
    std::optional<std::string> clipboard;  // pasted; else the file "given.txt" is dropped
    Platform::GivenFile file;
    const char* title;
  };
  const Case cases[] = {
      {"an empty clipboard", std::string(" \n"), {}, "Nothing to paste"},
      {"a text that is no save", std::string("hello"), {}, "This is not a save the game can read"},
      {"a damaged save", std::string("LH1:AAAA"), {}, "This is not a save the game can read"},
      {"a file the platform could not read", std::nullopt,
       {false, "", "This file cannot be read", "given.txt cannot be opened. Nothing was changed."},
       "This file cannot be read"},
      {"a file that is no save", std::nullopt, {true, "hello", "", ""}, "This is not a save the game can read"},
  };
  for (const Case& c : cases) {
    // A new game for every case, so neither a card nor a restore point left by one can influence
    // the next.
    ShellGame game;
    game.Frames(2);
    game.Expect({{"cmd", "set"}, {"path", "ModelMoney._money"}, {"value", 5000}});
    if (c.clipboard) {
      game.Expect({{"cmd", "clipboard"}, {"text", *c.clipboard}});
      game.OpenSettings();
      game.Tap("Paste save");
    } else {
      game.platform.given["given.txt"] = c.file;
      game.Expect({{"cmd", "drop"}, {"file", "given.txt"}});
      game.Frames(1);
    }
    ASSERT_EQ(game.cards().card, Card::Refused) << c.what;
    EXPECT_EQ(game.cards().title, c.title) << c.what;
    EXPECT_TRUE(game.platform.Wrote(c.title)) << c.what;
    game.Tap("OK");
    EXPECT_EQ(game.cards().card, Card::None) << c.what;
    EXPECT_EQ(game.Money(), 5000) << c.what;
    // A refused text must stop before the step that sets the old game aside; a point here would
    // mean the replacement had already begun.
    EXPECT_TRUE(game.Run({{"cmd", "backups"}})["value"].empty()) << c.what << ": no restore point for nothing";
  }
}

TEST(Shell, CopySavePutsTheTextOnTheClipboardAndHandsItOverAndSaysSoWhenTheFileFails) {
  ShellGame game;
  game.Frames(2);
  game.OpenSettings();
  game.Tap("Copy save");
  ASSERT_EQ(game.platform.handedOver.size(), 1u);
  // Both ways out get the very same text, so either can be pasted later.
  EXPECT_EQ(game.platform.clipboard, game.platform.handedOver[0]);
  EXPECT_EQ(game.platform.handedOver[0].rfind("LH1:", 0), 0u);
  EXPECT_EQ(game.shell().chrome().notice, "Save copied, and written to copy-1.txt");

  game.platform.handOverFails = "the disk is full";
  // The panel is still open after the first copy, so the button can be tapped again without
  // opening it.
  game.Tap("Copy save");
  game.Frames(5 * 60);  // the first copy's notice has had its turn
  EXPECT_EQ(game.shell().chrome().notice, "Save copied (no file: the disk is full)");
  EXPECT_FALSE(game.shell().chrome().noticeIsError) << "the clipboard still holds it";
}

// A browser's clipboard answers after the tap, if the player lets it: the card comes with the
// answer, and an answer after the game closed goes nowhere.
TEST(Shell, APasteAnsweredLaterStillAsksBeforeItReplacesAnything) {
  ShellGame game;
  // Cuts the immediate answer, so the tap only leaves a request behind, as with a browser that
  // asks the player first.
  game.platform.shell = nullptr;
  game.Frames(2);
  game.Expect({{"cmd", "set"}, {"path", "ModelMoney._money"}, {"value", 777}});
  const std::string other = game.Run({{"cmd", "export_text"}})["value"];
  game.OpenSettings();
  game.Tap("Paste save");
  EXPECT_EQ(game.platform.asked, 1);
  EXPECT_EQ(game.cards().card, Card::None) << "no card before the answer";
  game.Frames(3);
  game.shell().Pasted(other);
  ASSERT_EQ(game.cards().card, Card::Question);
  EXPECT_EQ(game.cards().facts.at(0).second, "$777");
  game.Tap("Cancel");
  // An empty answer gets the refusal card and is not ignored, so the player sees that the paste
  // did arrive.
  game.shell().Pasted("");
  EXPECT_EQ(game.cards().card, Card::Refused) << "what the player typed in place of a clipboard was nothing";
  game.Tap("OK");
  // After Finish even a good save must not open a card, since there is no game left to replace.
  game.shell().Finish();
  game.shell().Pasted(other);
  EXPECT_EQ(game.cards().card, Card::None);
}

// A platform with a file picker of its own (the browser) shows the file row: the copy is the
// clipboard's, the file is the row's.
TEST(Shell, WithASaveFileRowTheCopyGoesToTheClipboardAndTheFileToItsRow) {
  ShellGame game(false, true);
  game.Frames(2);
  game.OpenSettings();
  game.Tap("Copy save");
  // With a row for the file, copying must not also start a download.
  EXPECT_TRUE(game.platform.handedOver.empty());
  ASSERT_TRUE(game.platform.clipboard);
  EXPECT_EQ(game.platform.clipboard->rfind("LH1:", 0), 0u);
  EXPECT_EQ(game.shell().chrome().notice, "Save copied");
  game.Frames(5 * 60);

  game.Tap("Download save");
  ASSERT_EQ(game.platform.handedOver.size(), 1u);
  EXPECT_EQ(game.platform.handedOver[0].rfind("LH1:", 0), 0u);
  EXPECT_EQ(game.shell().chrome().notice, "Save offered as copy-1.txt");
  game.Frames(5 * 60);
  game.platform.handOverFails = "downloads are blocked";
  game.Tap("Download save");
  EXPECT_EQ(game.shell().chrome().notice, "Could not offer the save as a file");
  // An error here, unlike a failed file in Copy save: this row has no clipboard copy to fall back
  // on.
  EXPECT_TRUE(game.shell().chrome().noticeIsError);

  game.Tap("Open save file");
  EXPECT_EQ(game.platform.chosen, 1);
}

// A front end's own row must not push the last rows under the panel's buttons.
TEST(Shell, EverySettingsRowFitsAboveThePanelsButtons) {
  for (const bool saveFileRow : {false, true}) {
    ShellGame game(false, saveFileRow);
    game.Frames(2);
    game.OpenSettings();
    // Empty if the button was not drawn, which the ASSERT below turns into a failure before its
    // position is used.
    const std::optional<frontend::Box> reset = game.shell().view().DrawnBox(&game.host().Resolve("//ResetButton"));
    ASSERT_TRUE(reset);
    int rows = 0;
    float lastBottom = 0;
    for (const char* name : {"Sound", "Fullscreen", "Autosave every", "Numbers", "Ask before prestige",
                             "Ask before leap", "Copy save", "Paste save", "Download save", "Open save file",
                             "Restore points"}) {
      const frontend::HitTarget* row = game.shell().view().Named(name);
      // A row that this set-up does not show is skipped. The count at the end keeps the test from
      // passing because no name was found.
      if (!row) continue;
      ++rows;
      // A row may start up to 60 units above the lowest edge so far, which leaves room for boxes
      // that overlap, but not for a row that has moved up the list.
      EXPECT_GT(row->box.y, lastBottom - 60) << name << " keeps its place in the order";
      lastBottom = std::max(lastBottom, row->box.bottom());
      // Leaves at least 48 units between the row and the reset button.
      EXPECT_LT(row->box.bottom() + 48, reset->y) << name << (saveFileRow ? " with" : " without") << " the file row";
    }
    EXPECT_GE(rows, saveFileRow ? 10 : 8);
  }
}

// The platform may keep a save somewhere of its own after the game wrote it (a browser's
// storage); when that fails, the "Saved" the player saw was wrong and goes at once.
TEST(Shell, ASaveThePlatformCouldNotKeepTakesBackItsSaved) {
  ShellGame game;
  game.Frames(2);
  game.shell().Notice("Restored the game", false);
  // The notice above is still on show, so this save's "Saved" is waiting behind it when the
  // platform reports the failure. It has to be taken out of the queue, not just off the screen.
  ASSERT_TRUE(game.shell().SaveNow("test"));
  game.shell().SaveNotKept("the quota is used up");
  EXPECT_EQ(game.shell().chrome().notice, "Restored the game") << "a notice that was right stays";
  game.Frames(5 * 60);
  EXPECT_EQ(game.shell().chrome().notice, "Could not save") << "no Saved waited in between";
  EXPECT_TRUE(game.shell().chrome().noticeIsError);

  game.Frames(5 * 60);
  // The other half: this time "Saved" is itself on show, and the failure replaces it without
  // waiting for its turn.
  game.shell().SaveNow("test");
  EXPECT_EQ(game.shell().chrome().notice, "Saved");
  game.shell().SaveNotKept("the quota is used up");
  EXPECT_EQ(game.shell().chrome().notice, "Could not save");
}

// A platform that switches fullscreen later, or leaves it by itself, says so; the setting and
// the next F11 follow what the screen does.
TEST(Shell, FullscreenFollowsThePlatformThatSwitchesLater) {
  ShellGame game;
  game.Frames(1);
  game.shell().FullscreenChanged(true);
  EXPECT_TRUE(game.host().settings().get().fullscreen);
  game.Expect({{"cmd", "key"}, {"name", "F11"}});
  // The fake's own flag was false all along, as FullscreenChanged does not touch it. Had the shell
  // missed the change, F11 would have asked for fullscreen and set the flag to true.
  EXPECT_FALSE(game.platform.fullscreen) << "F11 asks to leave what the platform entered";
  game.shell().FullscreenChanged(false);
  EXPECT_FALSE(game.host().settings().get().fullscreen);
}

TEST(Shell, TheSettingsPanelAndTheKeysChangeTheHostsSettingsAndFullscreenGoesThroughThePlatform) {
  ShellGame game;
  std::vector<core::PlayerSettings> heard;
  // Each change arrives as a complete set of settings, kept in order, so heard[0] is after M and
  // heard[1] after F11. The list must outlive the game's use of it, as the callback holds a
  // reference.
  game.host().settings().Subscribe([&heard](const core::PlayerSettings& s) { heard.push_back(s); });
  game.Frames(2);
  game.Expect({{"cmd", "key"}, {"name", "M"}});
  game.Expect({{"cmd", "key"}, {"name", "F11"}});
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_TRUE(heard[0].muted);
  EXPECT_TRUE(heard[1].fullscreen);
  EXPECT_TRUE(game.platform.fullscreen);
  // A key name the table does not know is answered with ok false, not silently ignored.
  EXPECT_EQ(game.Run({{"cmd", "key"}, {"name", "Hyper"}})["ok"], false);
}

// The tab the player leaves is kept with their settings; the next shell opens on it unless
// it is told a tab.
TEST(Shell, TheGameOpensOnTheTabThePlayerLeft) {
  TempFolder folder;
  // ShellGame is not used, because this test needs several hosts one after the other and must
  // change the settings between host and shell.
  host::HostOptions options;
  options.autosave = false;
  options.dataDir = folder.path() + "/data";
  FakePlatform platform;
  core::PlayerSettings left;
  {
    // Host and shell live in a block of their own, so they are gone before the next pair is made.
    host::GameHost host(options);
    frontend::Shell shell(host, platform, {"", "", std::nullopt});
    EXPECT_EQ(shell.tab(), frontend::Tab::Road);
    shell.Key(frontend::ShellKey::Digit3, true, false, false);
    left = host.settings().get();
  }
  // Tabs count from 0, so key 3 is stored as 2.
  EXPECT_EQ(left.lastTab, 2);
  // The next start: the settings as the file gives them back, before the shell is made.
  for (const std::optional<frontend::Tab> asked : {std::optional<frontend::Tab>{}, std::optional{frontend::Tab::Space}}) {
    host::GameHost host(options);
    // Has to come before the shell is built, as the tab is already expected right after
    // construction.
    host.settings().Replace(left);
    frontend::Shell shell(host, platform, {"", "", asked});
    EXPECT_EQ(shell.tab(), asked ? *asked : frontend::Tab::Clicker);
  }
}

// Notices share one place: each waits for the one before it to go, a repeat adds nothing, and
// a burst keeps its newest.
// Every file of a save folder, by name, byte for byte.
std::map<std::string, std::string> SaveBytes(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    // Folders and other entries are passed over. The map sorts by name, so the order in which the
    // disk lists the files does not matter when two folders are compared.
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    files[entry.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return files;
}

TEST(Shell, EightHoursCaughtUpInSlicesSaveWhatPlayingEveryStepOfThemSaves) {
  constexpr double kAway = 8 * 3600.0;
  // The same start for both (the state store is the process's: one game at a time), a drive and
  // a stop, then eight hours in the background, the bytes of the save that follows.
  auto play = [&](bool sliced) {
    ShellGame game;
    // Closes the offline menu first, the same in both runs, so the drive starts from one state.
    game.Expect({{"cmd", "click"}, {"path", "OfflineManager.HideOfflineMenu"}});
    game.Expect({{"cmd", "pointer_down"}, {"path", "//GasPedal"}});
    // Ten seconds on the pedal give the save some distance and speed, so there is something for
    // the eight hours to work on.
    game.Frames(600);
    game.Expect({{"cmd", "pointer_up"}, {"path", "//GasPedal"}});
    game.Frames(10);
    game.shell().Background(true);
    if (sliced) {
      // As a slow page runs it: a dozen steps a frame on the fake clock, the effects once a frame.
      game.shell().Background(false, kAway);
      int frames = 0;
      // The way back into the foreground is complete only when catchingUp turns false; a save
      // taken earlier would hold just part of the hours.
      while (game.shell().catchingUp()) {
        game.shell().Update(1.0f / 60);
        ++frames;
      }
      // Proves that the work was really spread out. Eight hours in tenths of a second are 288000
      // steps, and at about a dozen a frame that takes some 24000 frames; a handful would mean it
      // ran in one go.
      EXPECT_GT(frames, 1000);
    } else {
      // The rules' own way: a frame every tenth of a second, in the background (paused above).
      for (long long i = 0; i < static_cast<long long>(kAway * 10); ++i) game.host().Frame(frontend::Shell::kCatchUpStep);
      // Background(false) ends the pause in the other run; here it is done by hand, so both save
      // in the same state.
      game.host().Pause(false);
    }
    EXPECT_TRUE(game.host().SaveNow());
    // The files are read before the game and its temporary folder go out of scope.
    return SaveBytes(game.dataDir());
  };
  const auto sliced = play(true);
  // Without this, two empty folders would count as equal.
  ASSERT_GE(sliced.size(), 5u);
  EXPECT_EQ(sliced, play(false));
}

TEST(Shell, NoticesTakeTurnsInTheirOnePlace) {
  ShellGame game;
  game.Frames(1);
  auto shown = [&game] { return game.shell().chrome().notice; };
  // Two frames more than a notice's full time, so rounding cannot leave the old one on show.
  auto waitOut = [&game] { game.Frames(static_cast<int>(frontend::Chrome::kNoticeSeconds * 60) + 2); };
  game.shell().Notice("Saved", false);
  game.shell().Notice("Could not save", true);
  game.shell().Notice("Could not save", true);
  EXPECT_EQ(shown(), "Saved") << "a later notice does not overwrite the one showing";
  waitOut();
  EXPECT_EQ(shown(), "Could not save");
  EXPECT_TRUE(game.shell().chrome().noticeIsError);
  waitOut();
  EXPECT_EQ(shown(), "Could not save") << "the repeat was not queued";
  // The text alone would look the same if the repeat had been queued and shown. Its age tells: it
  // is past the full time, so it was not started again.
  EXPECT_GT(game.shell().chrome().noticeAge, frontend::Chrome::kNoticeSeconds);

  game.shell().Notice("first", false);
  // Ten notices arrive while "first" is on show. Four can wait, and the oldest waiting ones make
  // room, so burst 0 to 5 are dropped and 6 to 9 remain.
  for (int i = 0; i < 10; ++i) game.shell().Notice("burst " + std::to_string(i), false);
  std::vector<std::string> seen{shown()};
  // Six rounds for four waiting notices, so one too many in the queue would turn up in the list.
  for (int i = 0; i < 6; ++i) {
    waitOut();
    if (shown() != seen.back()) seen.push_back(shown());
  }
  const std::vector<std::string> expected{"first", "burst 6", "burst 7", "burst 8", "burst 9"};
  EXPECT_EQ(seen, expected);
}

}  // namespace
}  // namespace longhaul::testing
