/*
 * Drives DataController against a real temporary folder and checks what reaches the disk, the log
 * and the records in StorageService. The usual path is Load, change records, Save, damage a file
 * from outside, ClearForNewSession, Load again, and then often a second Save to see how the folder
 * is repaired. StorageService is shared by the whole process, so the clearing step is what proves
 * that a value came from disk and not from memory. The log is part of the checked behaviour: many
 * tests demand an exact line or an exact number of lines.
 */
#include "game/persistence/DataController.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <limits>

#include "engine/Clock.h"
#include "engine/Engine.h"
#include "game/core/StorageService.h"
#include "game/persistence/Config.h"
#include "game/persistence/SaveCodec.h"
#include "game/persistence/SaveFolder.h"
#include "game/persistence/SaveManifest.h"
#include "tests/support/SceneSession.h"
#include "tests/support/SaveFiles.h"

namespace longhaul::services {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;
using testing::kFiveFilesAndFolder;
using testing::Names;
using testing::ReadBytes;
using testing::WriteBytes;

// Eight in the morning UTC on 18 December 2026, given to the fake clock so that no test depends on
// the real time.
engine::UtcTime Dec18() {
  return engine::UtcTime(std::chrono::sys_days{std::chrono::December / 18 / 2026}) + std::chrono::hours(8);
}

// Gives each test an empty folder, an engine whose data path points at it, and a cleared
// StorageService. The store is cleared on both sides because it outlives the fixture: records left
// by one test would otherwise be seen by the next, in this suite or another.
class DataControllerTest : public ::testing::Test {
 protected:
  DataControllerTest() : engine_(std::make_unique<engine::FakeClock>(Dec18())) {
    StorageService::ClearForNewSession();
    engine_.application().persistentDataPath = folder_.path();
  }
  ~DataControllerTest() override { StorageService::ClearForNewSession(); }

  // Slot files share the prefix userData, so File("StuffSave") is userDataStuffSave in the
  // temporary folder, and File("") is the entry named userData itself.
  fs::path File(std::string_view name) const { return fs::path(folder_.path()) / ("userData" + std::string(name)); }
  std::vector<std::string> Log() { return {engine_.log().lines().begin(), engine_.log().lines().end()}; }
  // Counts lines equal to the whole text; a line that merely contains it does not count.
  long Count(std::string_view line) {
    const auto lines = Log();
    return std::count(lines.begin(), lines.end(), line);
  }

  testing::TempFolder folder_;
  engine::Engine engine_;
};

// Missing files are the normal state of a first start, so Load must fall back on defaults without
// a log line and without touching the folder. The exact sizes pin the written form of untouched
// records: a field added to a record or a change in the encoding shows up here.
TEST_F(DataControllerTest, FirstStartRunsOnDefaultsSilentlyAndTheFirstSaveWritesFiveFiles) {
  DataController::Load();
  EXPECT_TRUE(StorageService::IsInited());
  EXPECT_EQ(StorageService::Money()->MaxSpeed(), 20.0f);
  EXPECT_EQ(StorageService::Prestige()->PrestigeMult(), 1.0);
  EXPECT_TRUE(Log().empty());
  EXPECT_TRUE(fs::is_empty(folder_.path()));

  ASSERT_TRUE(DataController::Save());
  EXPECT_EQ(Names(folder_.path()), kFiveFilesAndFolder);
  EXPECT_TRUE(fs::is_empty(File("")));
  EXPECT_EQ(fs::file_size(File("GAME_FILE_SAVE_MONEY")), 678u);
  EXPECT_EQ(fs::file_size(File("PrestigeSave")), 237u);
  EXPECT_EQ(fs::file_size(File("OfflineSave")), 193u);
  EXPECT_EQ(fs::file_size(File("UpgradesSave")), 491u);
  EXPECT_EQ(fs::file_size(File("StuffSave")), 912u);
}

// Save still reports success here: with nothing loaded or stored there is nothing to lose, and
// writing the default record would put a file where none was asked for.
TEST_F(DataControllerTest, SaveBeforeAnyRecordIsStoredWritesNothing) {
  StorageService::Money()->SetMoney(5);  // a default record made on first access
  ASSERT_FALSE(StorageService::IsInited());
  EXPECT_TRUE(DataController::Save());
  EXPECT_TRUE(fs::is_empty(folder_.path()));
}

// Covers a double with a fraction, a large double and a text, each in a different record, so three
// of the files have to survive the round trip.
TEST_F(DataControllerTest, SavedRecordsLoadBackIntoTheStore) {
  DataController::Load();
  StorageService::Money()->SetMoney(1234.5);
  StorageService::Stuff()->SetLifeTimeDistance(1e10);
  StorageService::Offline()->SetDateTime(std::string("2026-12-18 08:00:00Z"));
  ASSERT_TRUE(DataController::Save());
  StorageService::ClearForNewSession();
  DataController::Load();
  EXPECT_EQ(StorageService::Money()->Money(), 1234.5);
  EXPECT_EQ(StorageService::Stuff()->LifeTimeDistance(), 1e10);
  EXPECT_EQ(StorageService::Offline()->DateTime(), "2026-12-18 08:00:00Z");
  EXPECT_TRUE(Log().empty());
}

TEST_F(DataControllerTest, DamagedFileLoadsAsDefaultsAndItsBytesAreKeptOnceAtTheNextSave) {
  DataController::Load();
  StorageService::Stuff()->SetResearchPoints(5000);
  StorageService::Money()->SetMoney(77);
  ASSERT_TRUE(DataController::Save());
  // Cutting the 912 bytes to 400 leaves a file that exists but cannot be decoded whole.
  Bytes stuff = ReadBytes(File("StuffSave"));
  stuff.resize(400);
  WriteBytes(File("StuffSave"), stuff);

  StorageService::ClearForNewSession();
  DataController::Load();
  // A damaged file gets the line once, while the missing files of a first start get none.
  EXPECT_EQ(Count("File Not found in directory"), 1);
  EXPECT_EQ(StorageService::Stuff()->ResearchPoints(), 99.0);  // the default ship
  EXPECT_EQ(StorageService::Money()->Money(), 77.0);           // the other four load
  EXPECT_FALSE(fs::exists(File("StuffSave.unreadable")));      // nothing added by a load

  ASSERT_TRUE(DataController::Save());
  // The copy must hold the 400 damaged bytes, while the slot itself is back to a full 912-byte
  // record.
  EXPECT_EQ(ReadBytes(File("StuffSave.unreadable")), stuff);
  EXPECT_EQ(fs::file_size(File("StuffSave")), 912u);
  // Only once: the next save leaves the kept copy as it is.
  fs::remove(File("StuffSave.unreadable"));
  // The slot now holds a good file, so there is nothing left to keep aside and the removed copy
  // must not come back.
  ASSERT_TRUE(DataController::Save());
  EXPECT_FALSE(fs::exists(File("StuffSave.unreadable")));

  // A later damage of the same file is kept beside the first copy, which stays as it was.
  WriteBytes(File("StuffSave"), Bytes{1, 2, 3});
  // Puts the first copy back by hand, since it was removed above; with that name taken, the three
  // new bytes have to go to the name ending in .2.
  WriteBytes(File("StuffSave.unreadable"), stuff);
  DataController::Load();
  ASSERT_TRUE(DataController::Save());
  EXPECT_EQ(ReadBytes(File("StuffSave.unreadable")), stuff);
  EXPECT_EQ(ReadBytes(File("StuffSave.unreadable.2")), (Bytes{1, 2, 3}));
}

// A manifest damaged from outside costs nothing (the files load as from before manifests) but
// is named in the log, and the next save writes it whole, so the files are checked again.
TEST_F(DataControllerTest, ADamagedManifestIsLoggedByNameLosesNothingAndTheNextSaveWritesItWhole) {
  const fs::path manifest = fs::path(folder_.path()) / std::string(SaveManifest::kFileName);
  // Three kinds of damage: the first half alone, one flipped bit in the middle with the length
  // unchanged, and text that was never a manifest.
  const auto cut = [](Bytes b) { return Bytes(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(b.size() / 2)); };
  const auto flip = [](Bytes b) {
    b[b.size() / 2] ^= 0x01;
    return b;
  };
  const auto garbage = [](Bytes) { return Bytes{'n', 'o', 't', ' ', 'a', ' ', 'm', 'a', 'n', 'i', 'f', 'e', 's', 't'}; };
  for (const auto& damage : std::vector<std::function<Bytes(Bytes)>>{cut, flip, garbage}) {
    StorageService::ClearForNewSession();
    DataController::Load();
    StorageService::Money()->SetMoney(77);
    ASSERT_TRUE(DataController::Save());
    WriteBytes(manifest, damage(ReadBytes(manifest)));
    // Drops the lines logged so far, so that the count below covers the coming Load alone.
    engine_.log().TakeNew();

    StorageService::ClearForNewSession();
    DataController::Load();
    EXPECT_EQ(StorageService::Money()->Money(), 77.0) << "nothing is lost";
    EXPECT_TRUE(DataController::FellBackDetails().empty());
    const auto lines = engine_.log().TakeNew();
    ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
    // Searching backwards from position 0 can match at the very start only, so this tests that the
    // line begins with the manifest's path.
    EXPECT_EQ(lines[0].rfind(manifest.string() + " is damaged (", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("the next save writes it again"), std::string::npos) << lines[0];

    ASSERT_TRUE(DataController::Save());
    const SaveFolder folder(folder_.path());
    EXPECT_EQ(folder.ManifestDamage(), "");
    const auto written = folder.Manifest();
    ASSERT_TRUE(written);
    EXPECT_EQ(written->files.size(), Config::Slots().size()) << "the manifest names all five files again";
    // And checks them: a byte changed from outside is caught once more.
    Bytes money = ReadBytes(File("GAME_FILE_SAVE_MONEY"));
    // One flipped bit leaves the file's size as it was, so a check of the size alone would miss
    // it.
    money[money.size() / 2] ^= 0x40;
    WriteBytes(File("GAME_FILE_SAVE_MONEY"), money);
    StorageService::ClearForNewSession();
    DataController::Load();
    // The list holds the record's name, ModelMoney, not the name of its file.
    EXPECT_EQ(DataController::FellBackAtLastLoad(), std::vector<std::string>{"ModelMoney"});
    // Each kind of damage starts from an empty folder, so no kept copy or manifest of the round
    // before can influence the next one.
    fs::remove_all(folder_.path());
    fs::create_directories(folder_.path());
  }
}

// A NaN never turns back into a number once loaded, nor does an infinite balance: both start
// from the field's default, one line a kind.
TEST_F(DataControllerTest, ANaNOrAnInfiniteBalanceInAFileLoadsAsThatFieldsDefaultWithOneLine) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  DataController::Load();
  // The two infinities and the NaNs go into different fields on purpose: ModelMoney then has both
  // kinds of damage in one file, ModelStuff and ModelUpgrades have a NaN each, and ModelPrestige
  // stays clean for the byte comparison at the end.
  StorageService::Money()->SetMoney(kInf);
  StorageService::Money()->SetFuel(std::numeric_limits<float>::quiet_NaN());
  StorageService::Money()->SetCashForDistance(kNaN);
  StorageService::Money()->SetDistance(-kInf);
  StorageService::Stuff()->SetSource(kNaN);
  StorageService::Upgrades()->SetUpgradeLevels(std::make_shared<std::vector<double>>(std::vector<double>{1, kNaN, 3, 4, 5, 6}));
  ASSERT_TRUE(DataController::Save());
  const Bytes prestige = ReadBytes(File("PrestigeSave"));

  StorageService::ClearForNewSession();
  DataController::Load();
  const auto money = StorageService::Money();
  EXPECT_EQ(money->Money(), 0.0);
  EXPECT_EQ(money->Distance(), 0.0);
  EXPECT_EQ(money->Fuel(), 10.0f);  // the defaults
  EXPECT_EQ(money->CashForDistance(), 12.0);
  EXPECT_EQ(StorageService::Stuff()->Source(), 0.0);
  // Inside a list the repair is by element: the NaN at index 1 becomes 0 and its five neighbours
  // keep their values.
  EXPECT_EQ(*StorageService::Upgrades()->UpgradeLevels(), (std::vector<double>{1, 0, 3, 4, 5, 6}));
  EXPECT_EQ(Count(File("GAME_FILE_SAVE_MONEY").string() +
                  ": ModelMoney held a damaged value (NaN) in _fuel, _cashForDistance; starting those fields from their defaults"),
            1);
  EXPECT_EQ(Count(File("UpgradesSave").string() +
                  ": ModelUpgrades held a damaged value (NaN) in _upgradeLevels; starting those fields from their defaults"),
            1);
  EXPECT_EQ(Count(File("GAME_FILE_SAVE_MONEY").string() +
                  ": ModelMoney held a value no game reaches in _distance (-Infinity), _money (Infinity); starting "
                  "those fields from their defaults"),
            1);
  // The files themselves decode, so none of them may be treated as unreadable and lose its good
  // fields.
  EXPECT_EQ(Count("File Not found in directory"), 0);
  // Four lines: NaN and infinity for ModelMoney, and a NaN line each for ModelStuff and
  // ModelUpgrades. Several fields of one kind share a line.
  EXPECT_EQ(Log().size(), 4u);
  // A file without a NaN reads and saves back byte for byte.
  ASSERT_TRUE(DataController::Save());
  EXPECT_EQ(ReadBytes(File("PrestigeSave")), prestige);
}

TEST_F(DataControllerTest, FileOfAnotherRecordLoadsAsDefaults) {
  DataController::Load();
  StorageService::Prestige()->SetPrestigeMult(3);
  ASSERT_TRUE(DataController::Save());
  // The copied file is intact but holds the money record, so being decodable is not enough: the
  // slot must also refuse a record of another type.
  fs::copy_file(File("GAME_FILE_SAVE_MONEY"), File("PrestigeSave"), fs::copy_options::overwrite_existing);
  StorageService::ClearForNewSession();
  DataController::Load();
  EXPECT_EQ(StorageService::Prestige()->PrestigeMult(), 1.0);
  EXPECT_EQ(Count("File Not found in directory"), 1);
}

TEST_F(DataControllerTest, LeftoverTemporaryFilesAreRemovedAtTheNextSave) {
  DataController::Load();
  ASSERT_TRUE(DataController::Save());
  // The name carries the mark .tmp. after a slot's name, like a write that was cut short; the next
  // Save clears it away.
  WriteBytes(File("StuffSave.tmp.999.0"), Bytes{1, 2});
  WriteBytes(fs::path(folder_.path()) / "notes.txt", Bytes{1});  // not the game's: left alone
  ASSERT_TRUE(DataController::Save());
  auto expected = kFiveFilesAndFolder;
  expected.insert(expected.begin(), "notes.txt");
  EXPECT_EQ(Names(folder_.path()), expected);
}

TEST_F(DataControllerTest, AFolderInOneSlotCostsThatSlotOnlyAtEverySave) {
  DataController::Load();
  ASSERT_TRUE(DataController::Save());
  fs::remove(File("PrestigeSave"));
  // The entry inside makes the folder non-empty, so a plain remove of the path would fail and its
  // contents can be checked later.
  fs::create_directories(File("PrestigeSave") / "x");
  StorageService::ClearForNewSession();
  DataController::Load();
  EXPECT_EQ(Count("File Not found in directory"), 1);
  engine_.log().TakeNew();
  // The folder is never moved aside, so the player is not told it was kept as a copy.
  const auto details = DataController::FellBackDetails();
  ASSERT_EQ(details.size(), 1u);
  EXPECT_EQ(details[0].keptAs, "");
  EXPECT_EQ(details[0].blockedName, "userDataPrestigeSave") << "the start card names what is in the way";

  // Two rounds with different amounts show that the other slots are written at every Save, not
  // just at the first one after the Load. Save returns false each time because one slot failed,
  // even though the rest reached the disk.
  for (double money : {2.0, 3.0}) {
    StorageService::Money()->SetMoney(money);
    StorageService::Offline()->SetDateTime(std::string("2030-01-01 00:00:00Z"));
    EXPECT_FALSE(DataController::Save());
    const auto lines = engine_.log().TakeNew();
    ASSERT_EQ(lines.size(), 1u) << money;
    EXPECT_EQ(lines[0], "Could not save userDataPrestigeSave: a folder is in the place of the file");
    const nlohmann::ordered_json onDisk = SaveFolder(folder_.path()).Dump();
    EXPECT_EQ(onDisk["ModelMoney"]["_money"], money) << "the other four are written";
    EXPECT_EQ(onDisk["ModelOffline"]["_dateTime"], "2030-01-01 00:00:00Z");
    EXPECT_TRUE(fs::exists(File("PrestigeSave") / "x")) << "the folder is not the game's to remove";
    // A slot that cannot be replaced must not leave its temporary file behind, or each autosave
    // would add another.
    for (const auto& name : Names(folder_.path())) EXPECT_EQ(name.find(".tmp."), std::string::npos) << name;
  }
  EXPECT_EQ(StorageService::Money()->Money(), 3.0);  // the game goes on in memory

  // With the obstacle gone, the next Save succeeds without a new Load, and the folder ends up with
  // the usual names.
  fs::remove_all(File("PrestigeSave"));
  EXPECT_TRUE(DataController::Save());
  EXPECT_EQ(Names(folder_.path()), kFiveFilesAndFolder);
}

TEST_F(DataControllerTest, DevicesPipesAndHugeFilesInASlotAreNeitherOpenedNorPulledIn) {
  DataController::Load();
  ASSERT_TRUE(DataController::Save());
  // A pipe would block an open for reading, /dev/zero would read for ever, and the huge file is
  // larger than any save file.
  fs::remove(File("GAME_FILE_SAVE_MONEY"));
  ASSERT_EQ(::mkfifo(File("GAME_FILE_SAVE_MONEY").c_str(), 0600), 0);
  fs::remove(File("PrestigeSave"));
  fs::create_symlink("/dev/zero", File("PrestigeSave"));
  // Ten bytes over the limit is enough to be refused, and the repeated value makes the kept copy
  // easy to compare.
  const Bytes huge(SaveFolder::kMaxFileBytes + 10, 7);
  WriteBytes(File("StuffSave"), huge);

  StorageService::ClearForNewSession();
  // If Load opened the pipe for reading it would wait here for a writer, and the test would hang
  // instead of failing.
  DataController::Load();
  EXPECT_EQ(Count("File Not found in directory"), 3);
  const auto lines = Log();
  const auto mentions = [&](std::string_view what) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(what) != std::string::npos; });
  };
  EXPECT_TRUE(mentions("it is a pipe, not a regular file"));
  EXPECT_TRUE(mentions("it is a device, not a regular file"));
  EXPECT_TRUE(mentions("bytes or more, more than the"));
  EXPECT_EQ(StorageService::Money()->MaxSpeed(), 20.0f);

  ASSERT_TRUE(DataController::Save());
  // The files take the places of the pipe and the link; only real bytes are kept aside.
  EXPECT_EQ(fs::status(File("GAME_FILE_SAVE_MONEY")).type(), fs::file_type::regular);
  // is_symlink looks at the link itself, where status would follow it, so this shows that the link
  // was replaced and not written through to the device.
  EXPECT_FALSE(fs::is_symlink(File("PrestigeSave")));
  EXPECT_EQ(fs::file_size(File("PrestigeSave")), 237u);
  EXPECT_EQ(ReadBytes(File("StuffSave.unreadable")), huge);
  auto expected = kFiveFilesAndFolder;
  // The names are compared in order, so the one expected copy is inserted at its sorted place. No
  // copy of the pipe or of the device may appear.
  expected.insert(expected.begin() + 6, "userDataStuffSave.unreadable");
  EXPECT_EQ(Names(folder_.path()), expected);
}

TEST_F(DataControllerTest, DataFolderThatCannotBeCreatedIsLoggedAndTheGameGoesOn) {
  // A regular file stands where a parent folder is needed, so creating saves beneath it fails
  // whatever rights the test runs with.
  const fs::path blocker = fs::path(folder_.path()) / "file";
  WriteBytes(blocker, Bytes{1});
  engine_.application().persistentDataPath = (blocker / "saves").string();
  DataController::Load();  // missing files: defaults
  EXPECT_FALSE(DataController::Save());
  // The single line comes from Save: Load found no files and stayed silent, as on a first start.
  ASSERT_EQ(Log().size(), 1u);
  EXPECT_EQ(Log()[0].rfind("Could not save the game, the save files are as they were: cannot create the folder ", 0),
            0u)
      << Log()[0];
}

// The path is built from the engine's setting at each call. A cached path would keep pointing at
// the old folder after the change, and an empty setting must throw, not yield a path relative to
// nowhere.
TEST_F(DataControllerTest, FilePathFollowsTheEngineFolderOnEveryUse) {
  EXPECT_EQ(Config::GAME_FILE_PATH(), folder_.path() + "/userData");
  engine_.application().persistentDataPath = "/elsewhere";
  EXPECT_EQ(Config::GAME_FILE_PATH(), "/elsewhere/userData");
  engine_.application().persistentDataPath.clear();
  EXPECT_THROW(Config::GAME_FILE_PATH(), std::runtime_error);
}

TEST_F(DataControllerTest, PrestigeKeepsLifetimeDistanceAndDerivesTheBonuses) {
  DataController::Load();
  StorageService::Prestige()->SetMoneyStolen(1600000);
  StorageService::Stuff()->SetLifeTimeDistance(1e10);
  // The balance of 999 and the brake level of 4 differ from their defaults, so the zeros below can
  // come from the reset alone, while the lifetime distance has to be carried across it.
  StorageService::Money()->SetMoney(999);
  StorageService::Upgrades()->SetBrakeLevel(4);
  DataController::PrestigeGame();
  EXPECT_EQ(StorageService::Prestige()->PrestigeMult(), 2.0);
  EXPECT_EQ(StorageService::Stuff()->PrestigeBonus(), 11.0);
  EXPECT_EQ(StorageService::Stuff()->LifeTimeDistance(), 1e10);
  EXPECT_EQ(StorageService::Money()->Money(), 0.0);
  EXPECT_EQ(StorageService::Upgrades()->BrakeLevel(), 0.0);
  EXPECT_TRUE(fs::is_empty(folder_.path()));  // no file until the scene reload saves
}

}  // namespace
}  // namespace longhaul::services
