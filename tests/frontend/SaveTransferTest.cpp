/*
 * Checks how a save leaves the game as text and comes back: where a copy is written and under
 * which name, what a pasted text is shown to hold, the sentences built for records that could not
 * be read, and which handed files are refused. The paste test runs a scene session, exports its
 * text, and feeds that text and altered forms of it to Inspect. The other tests hand SaveTransfer
 * made-up input and compare its answers, often as whole sentences, so a change of wording in the
 * game has to be made here as well.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "frontend/shell/SaveTransfer.h"
#include "game/core/StorageService.h"
#include "game/persistence/RestorePoints.h"
#include "game/persistence/SaveText.h"
#include "host/GameHost.h"
#include "tests/support/EnvVar.h"
#include "tests/support/HostileFiles.h"
#include "tests/support/SceneSession.h"

namespace longhaul::testing {
namespace {

namespace fs = std::filesystem;
using frontend::SaveTransfer;

std::string Read(const std::string& path) {
  // Binary mode keeps line ends as they are on disk. A file that cannot be opened reads as an
  // empty string, so a comparison with the expected text fails instead of throwing.
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

TEST(SaveTransfer, ACopyGoesToTheDocumentsFolderElseHomeUnderADatedNameNeverOverAnOlderOne) {
  TempFolder folder;
  const std::string home = folder.path() + "/home", docs = folder.path() + "/docs";
  fs::create_directories(home);
  fs::create_directories(docs);
  {
    EnvVar d("XDG_DOCUMENTS_DIR", docs);
    EnvVar h("HOME", home);
    EXPECT_EQ(SaveTransfer::DocumentsFolder(), docs);
  }
  {
    // A relative path in the variable is passed over as if it were unset, which leaves the choice
    // between ~/Documents and the home folder itself.
    EnvVar d("XDG_DOCUMENTS_DIR", std::string("relative/docs"));
    EnvVar h("HOME", home);
    EXPECT_EQ(SaveTransfer::DocumentsFolder(), home) << "no ~/Documents: the home folder";
    // The same call gives another answer once the folder exists, so the lookup must look at the
    // disk on each call and not remember its first result.
    fs::create_directories(home + "/Documents");
    EXPECT_EQ(SaveTransfer::DocumentsFolder(), home + "/Documents");
  }

  // One fixed time for both copies makes them want the same dated name; the second call must then
  // find another name and leave the first file's content alone.
  const std::time_t when = 1'800'000'000;
  const std::string first = SaveTransfer::WriteCopy("LH1:abc", docs, when);
  const std::string second = SaveTransfer::WriteCopy("LH1:def", docs, when);
  EXPECT_NE(first, second);
  EXPECT_EQ(fs::path(first).parent_path(), fs::path(docs));
  EXPECT_TRUE(fs::path(first).filename().string().starts_with("longhaul-save-")) << first;
  EXPECT_EQ(fs::path(first).extension(), ".txt");
  // WriteCopy ends the file with a line feed that the text itself does not have.
  EXPECT_EQ(Read(first), "LH1:abc\n");
  EXPECT_EQ(Read(second), "LH1:def\n");
  // A folder that is not there is an error and is not created; an empty folder name is refused the
  // same way and does not mean the current folder.
  EXPECT_THROW(SaveTransfer::WriteCopy("LH1:abc", folder.path() + "/missing", when), std::runtime_error);
  EXPECT_THROW(SaveTransfer::WriteCopy("LH1:abc", "", when), std::runtime_error);
}

TEST(SaveTransfer, APastedTextShowsWhatItHoldsAndADamagedOneSaysWhy) {
  SceneSession session;
  session.Frames(2);
  // The raw numbers are chosen to show units and rounding: 1534200 reads as $1.53 M, the road's
  // 48250 is divided by 1000 and rounded to 48.3 km, while the ship's 725 is already in
  // kilometres.
  session.Set("ModelMoney._money", 1534200);
  session.Set("ModelMoney._distance", 48250);
  session.Set("ModelStuff._distance", 725);
  // Levels count from 0, so 3 picks the fourth name of the table given to Inspect; without a table
  // the same level is written as 3 + 1, "Level 4".
  session.Set("ModelPrestige._level", 3);
  const std::string text = session.console().host().ExportSaveText();
  // The spaces in front and the line feed behind stand for what a paste picks up around the text;
  // Inspect has to ignore them.
  const SaveTransfer::Preview found = SaveTransfer::Inspect("  " + text + "\n", {"Pickpocket", "Purse Snatcher", "Shoplifter", "Street Hustler"});
  EXPECT_EQ(found.money, "$1.53 M");
  EXPECT_EQ(found.roadDistance, "48.3 km");
  EXPECT_EQ(found.shipDistance, "725 km");
  EXPECT_EQ(found.clickerRank, "Street Hustler");
  EXPECT_EQ(found.tapLevel, "0");
  EXPECT_EQ(SaveTransfer::RankName(3, {}), "Level 4") << "no table to name it from";

  EXPECT_EQ(found.atDefaults, std::vector<std::string>{"car upgrades"}) << "nothing bought yet";
  // A text exported where the ship's file could not be read holds a new game's ship.
  auto records = services::RestorePoints::LiveRecords();
  // Records and Slots share one order, and index 4 is the ship's in both. A new slot put in before
  // it would make this line reset another part and the list below would differ.
  records[4] = services::StorageService::Slots()[4].makeDefault();
  const SaveTransfer::Preview fellBack = SaveTransfer::Inspect(services::SaveText::Encode(services::SaveText::FilesOf(records)));
  EXPECT_EQ(SaveTransfer::PartsList(fellBack.atDefaults), "car upgrades and ship");

  std::string damaged = text;
  // The swap changes the character whatever it was: an 'A' becomes 'B', anything else becomes 'A'.
  // The length stays the same, so the damage can only be noticed from the content.
  damaged[damaged.size() / 2] = damaged[damaged.size() / 2] == 'A' ? 'B' : 'A';
  for (const std::string& bad : {std::string("hello"), damaged, text.substr(0, text.size() / 2)}) {
    // A plain try is used because the message is checked too. An exception of another type is not
    // caught here and fails the test.
    try {
      SaveTransfer::Inspect(bad);
      ADD_FAILURE() << "accepted " << bad.substr(0, 20);
    } catch (const services::SaveTextError& e) {
      EXPECT_FALSE(std::string(e.what()).empty());
    }
  }
}

TEST(SaveTransfer, ACopyWarnsOfTheRecordsThatFellBackAtTheLastLoad) {
  // No records means an empty string, which a caller can take as nothing to warn about.
  EXPECT_EQ(SaveTransfer::FellBackWarning({}), "");
  // One record gives "it", several give "them", and the names are joined with commas and a last
  // "and".
  EXPECT_EQ(SaveTransfer::FellBackWarning({"ModelStuff"}),
            "its ship could not be read at start, so the copy holds it as a new game has it");
  EXPECT_EQ(SaveTransfer::FellBackWarning({"ModelMoney", "ModelOffline", "ModelStuff"}),
            "its road trip, offline time and ship could not be read at start, so the copy holds them as a new game has them");
}

// Every start card says what happened to the player's data, whatever there is to say.
TEST(SaveTransfer, TheDamageCardAlwaysSaysWhatBecameOfTheDataAndWhatToDo) {
  const std::string at = "10:42";
  struct Case {
    // The three lists run side by side: kept[i] and blocked[i] belong to records[i]. An empty
    // string says that no file was kept, or that no folder stands in the way, for that record;
    // both empty leads to the plain "starts as a new game's" sentence.
    std::vector<std::string> records, kept, blocked;
    // Null when there is no restore point to offer; otherwise the time to name in the message.
    const std::string* point;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"ModelMoney"}, {"userDataGAME_FILE_SAVE_MONEY.unreadable"}, {""}, nullptr,
       "The damaged file was kept as userDataGAME_FILE_SAVE_MONEY.unreadable."},
      {{"ModelPrestige"}, {""}, {"userDataPrestigeSave"}, nullptr,
       "A folder stands where the file userDataPrestigeSave belongs: the game left it untouched and saves the rest of "
       "your game as usual; move it away and that part is saved again."},
      {{"ModelPrestige"}, {""}, {"userDataPrestigeSave"}, &at,
       "A folder stands where the file userDataPrestigeSave belongs: the game left it untouched and saves the rest of "
       "your game as usual; move it away and that part is saved again; your last restore point from 10:42 holds $1.20 K "
       "and 12.3 km."},
      {{"ModelStuff", "ModelPrestige", "ModelOffline"},
       {"userDataStuffSave.unreadable", "", ""},
       {"", "userDataPrestigeSave", "userDataOfflineSave"},
       nullptr,
       "The damaged file was kept as userDataStuffSave.unreadable; folders stand where the files userDataPrestigeSave and "
       "userDataOfflineSave belong: the game left them untouched and saves the rest of your game as usual; move them away "
       "and those parts are saved again."},
      {{"ModelStuff"}, {""}, {""}, nullptr, "That part starts as a new game's; the rest of your game is as you left it."},
  };
  for (const Case& c : cases) {
    // 1200 and 12300 are the restore point's money and distance, read as $1.20 K and 12.3 km. They
    // are passed in every case but may appear only where a point is given.
    const auto card = SaveTransfer::DamagedAtStart(c.records, c.kept, c.blocked, c.point, 1200, 12300);
    EXPECT_EQ(card.message, c.message) << card.title;
    // rfind with position 0 can match only at the very start, so this asks whether the title
    // begins with the sentence; the record names after it are left open.
    EXPECT_EQ(card.title.rfind("Part of your game could not be read: ", 0), 0u) << card.title;
  }
}

TEST(SaveTransfer, AHandedFileIsReadOnlyWhenItIsARegularFileOfAFewMegabytesAtMost) {
  TempFolder folder;
  const std::string save = folder.path() + "/save.txt";
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // file is read.
  std::ofstream(save) << "LH1:abc\n";
  const SaveTransfer::HandedFile read = SaveTransfer::ReadHandedFile(save);
  EXPECT_TRUE(read.read);
  EXPECT_EQ(read.text, "LH1:abc\n");
  const SaveTransfer::HandedFile gone = SaveTransfer::ReadHandedFile(folder.path() + "/gone.txt");
  EXPECT_FALSE(gone.read);
  EXPECT_EQ(gone.refusal, folder.path() + "/gone.txt is not there any more. Nothing was changed.");
  // A pipe dropped on the window once froze it in its open for good.
  int n = 0;
  for (const HostileFile& hostile : HostileFiles()) {
    // A new name for each kind, since the one before it still stands in the folder.
    const std::string path = folder.path() + "/dropped-" + std::to_string(++n);
    hostile.make(path);
    const SaveTransfer::HandedFile refused = SaveTransfer::ReadHandedFile(path);
    EXPECT_FALSE(refused.read) << hostile.name;
    EXPECT_EQ(refused.refusalTitle, "This file cannot be read") << hostile.name;
    // The reason after the colon differs from kind to kind; what is fixed is that the message
    // starts with the full path.
    EXPECT_EQ(refused.refusal.rfind(path + ": ", 0), 0u) << refused.refusal;
  }
}

}  // namespace
}  // namespace longhaul::testing
