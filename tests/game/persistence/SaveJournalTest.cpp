/*
 * Checks that a save interrupted at any step ends as the complete old set or the complete new one.
 * A save writes each new file to a temporary, then a journal naming the temporaries with sizes and
 * checksums, then renames them into place. The tests carry out these steps by hand, stop or damage
 * something, and let DataController::Load act as the next start. A complete journal is finished
 * and state 2 loads; a journal that fails its checks is dropped and state 1 stays. Either way, no
 * journal or temporary may remain.
 */
#include "game/persistence/SaveJournal.h"
#include "game/persistence/SaveManifest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "engine/Clock.h"
#include "engine/Engine.h"
#include "game/core/StorageService.h"
#include "game/persistence/AtomicFile.h"
#include "game/persistence/Config.h"
#include "game/persistence/DataController.h"
#include "game/persistence/SaveCodec.h"
#include "game/persistence/SaveFolder.h"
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

// A save is interrupted here by doing its steps by hand and stopping where a crash would.
class SaveJournalTest : public ::testing::Test {
 protected:
  // Leaves state 1 on the disk, with its bytes in old_, and state 2 in memory only. The folder has
  // to be set before Load, and Load has to come before the setters, which change the records it
  // puts in place.
  SaveJournalTest()
      : engine_(std::make_unique<engine::FakeClock>(engine::UtcTime(std::chrono::sys_days{std::chrono::December / 18 / 2026}))) {
    StorageService::ClearForNewSession();
    engine_.application().persistentDataPath = folder_.path();
    DataController::Load();
    SetState(1);
    // EXPECT rather than ASSERT, because a constructor cannot use the return that ASSERT contains.
    EXPECT_TRUE(DataController::Save());
    old_ = Files();
    SetState(2);
  }
  // The records are reached through static functions and would otherwise carry over into the next
  // test.
  ~SaveJournalTest() override { StorageService::ClearForNewSession(); }

  // Every record changes with n, so old and new differ in all five files.
  static void SetState(double n) {
    StorageService::Money()->SetMoney(n);
    StorageService::Prestige()->SetPrestigeMult(n);
    StorageService::Offline()->SetFuelDistance(n);
    StorageService::Upgrades()->SetBrakeLevel(n);
    StorageService::Stuff()->SetResearchPoints(n);
  }
  // Exact comparison is sound here, since small whole numbers survive the trip through a double
  // unchanged.
  static void ExpectState(double n) {
    EXPECT_EQ(StorageService::Money()->Money(), n);
    EXPECT_EQ(StorageService::Prestige()->PrestigeMult(), n);
    EXPECT_EQ(StorageService::Offline()->FuelDistance(), n);
    EXPECT_EQ(StorageService::Upgrades()->BrakeLevel(), n);
    EXPECT_EQ(StorageService::Stuff()->ResearchPoints(), n);
  }

  // Covers the five record files and leaves the manifest out, so a comparison with old_ speaks of
  // the records alone.
  std::map<std::string, Bytes> Files() const {
    std::map<std::string, Bytes> files;
    for (const Config::SaveSlot& slot : Config::Slots()) files[std::string(slot.fileName)] = ReadBytes(Path(slot));
    return files;
  }
  std::string Path(const Config::SaveSlot& slot) const { return SaveFolder(folder_.path()).PathOf(slot); }

  // The temporaries of the new state on the disk, their manifest last as a save writes it, not
  // yet named by any journal.
  std::vector<SaveJournal::Entry> WriteTemporaries() {
    std::vector<SaveJournal::Entry> entries;
    // Starts from the manifest on disk, or from an empty one if there is none, and then enters the
    // new bytes of each file.
    SaveManifest manifest = SaveFolder(folder_.path()).Manifest().value_or(SaveManifest{});
    // This order has to match Config::Slots(), because the loop pairs record and slot by index.
    const std::vector<std::shared_ptr<model::Record>> records{StorageService::Money(), StorageService::Prestige(),
                                                              StorageService::Offline(), StorageService::Upgrades(),
                                                              StorageService::Stuff()};
    for (std::size_t i = 0; i < records.size(); ++i) {
      const Config::SaveSlot& slot = Config::Slots()[i];
      const Bytes bytes = SaveCodec::Encode(*records[i]);
      const std::string temp = AtomicFile::WriteTemporary(Path(slot), bytes);
      // The journal holds bare names relative to the save folder, not paths. The last field is
      // keepOld, which asks for the replaced file to be kept aside.
      entries.push_back({"userData" + std::string(slot.fileName), fs::path(temp).filename().string(), bytes.size(),
                         SaveJournal::Checksum(bytes), false});
      manifest.Put(entries.back().target, bytes);
    }
    const std::string text = manifest.Encode();
    const Bytes bytes(text.begin(), text.end());
    const std::string temp = AtomicFile::WriteTemporary(folder_.path() + "/userData.manifest", bytes);
    // The manifest's entry is the sixth and last, so Apply puts it in place after the files it
    // describes.
    entries.push_back({"userData.manifest", fs::path(temp).filename().string(), bytes.size(), SaveJournal::Checksum(bytes), false});
    return entries;
  }

  // Hands over the lines logged since the last call. Tests also call it just to discard earlier
  // lines, so that a later check sees only what the load logged.
  std::vector<std::string> TakeLog() { return engine_.log().TakeNew(); }
  // Finds the text anywhere within a line, as the messages may say more around it.
  static bool Has(const std::vector<std::string>& lines, std::string_view part) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
  }

  // Declared before the engine and so destroyed after it: the folder exists for as long as the
  // engine points at it.
  testing::TempFolder folder_;
  engine::Engine engine_;
  std::map<std::string, Bytes> old_;
};

TEST_F(SaveJournalTest, ACompleteJournalIsFinishedAtStartWhereverTheRenamesStopped) {
  // There are six entries, so the rounds stop after 0 to 5 renames. In the last round all five
  // record files are new and only the manifest still waits.
  for (std::size_t renamed = 0; renamed <= 5; ++renamed) {
    SetState(2);
    const auto entries = WriteTemporaries();
    SaveJournal::Write(folder_.path(), entries);
    // Passing only the first entries does what a save cut off after that many renames would have
    // done.
    SaveJournal::Apply(folder_.path(), {entries.begin(), entries.begin() + static_cast<long>(renamed)}, ".unreadable");
    // The save tool already sees the set the next start will load.
    const SaveFolder tool(folder_.path());
    EXPECT_EQ(tool.Dump()["ModelStuff"]["_researchPoints"], 2.0) << renamed;
    // Slot 0 is the first entry, so its new content sits in a temporary only while nothing has
    // been renamed.
    EXPECT_EQ(tool.Read(Config::Slots()[0]).pending, renamed == 0) << renamed;

    StorageService::ClearForNewSession();
    TakeLog();
    DataController::Load();
    const auto log = TakeLog();
    // The message counts the record files: the journal has six entries, but the manifest is not
    // included in the 5.
    EXPECT_TRUE(Has(log, "Finished an interrupted save of 5 files")) << renamed;
    EXPECT_FALSE(Has(log, "File Not found in directory")) << renamed;
    ExpectState(2);
    EXPECT_EQ(Names(folder_.path()), kFiveFilesAndFolder) << renamed;

    // Back to the old set for the next round.
    SetState(1);
    ASSERT_TRUE(DataController::Save());
    TakeLog();
  }
}

TEST_F(SaveJournalTest, AJournalCutShortOrDamagedIsDroppedWithItsTemporaries) {
  const auto entries = WriteTemporaries();
  SaveJournal::Write(folder_.path(), entries);
  const fs::path journal = SaveJournal::PathIn(folder_.path());
  const Bytes whole = ReadBytes(journal);
  std::vector<Bytes> damaged;
  // Every shorter length, from an empty file to one that lacks a single byte.
  for (std::size_t length = 0; length < whole.size(); ++length) damaged.emplace_back(whole.begin(), whole.begin() + static_cast<long>(length));
  // The same length with one bit changed, at every seventh byte.
  for (std::size_t at = 0; at < whole.size(); at += 7) {
    damaged.push_back(whole);
    damaged.back()[at] ^= 0x10;
  }
  std::vector<std::string> allowed;
  // All six targets are allowed, so the names in the intact journal give no reason to refuse it.
  for (const auto& e : entries) allowed.push_back(e.target);
  for (const Bytes& bytes : damaged) {
    WriteBytes(journal, bytes);
    EXPECT_FALSE(SaveJournal::ReadComplete(folder_.path(), allowed, SaveFolder::kMaxFileBytes)) << bytes.size();
  }
  // Two of them through a start, which drops the journal and the temporaries it names.
  for (const Bytes& bytes : {damaged[whole.size() / 2], damaged.back()}) {
    // A start clears the temporaries away, so the second round would have none without this.
    WriteTemporaries();
    WriteBytes(journal, bytes);
    StorageService::ClearForNewSession();
    TakeLog();
    DataController::Load();
    const auto log = TakeLog();
    EXPECT_TRUE(Has(log, "Dropped an interrupted save"));
    EXPECT_FALSE(Has(log, "File Not found in directory"));
    ExpectState(1);
    EXPECT_EQ(Files(), old_);
    EXPECT_EQ(Names(folder_.path()), kFiveFilesAndFolder);
  }
}

TEST_F(SaveJournalTest, AJournalThatNamesAnythingButTheSaveFilesIsNeverFollowed) {
  const fs::path outside = fs::path(folder_.path()) / "userData" / "mine";
  // A file inside the userData folder, where no save file belongs. Its single byte shows at the
  // end whether anything replaced it.
  WriteBytes(outside, Bytes{9});
  const auto entries = WriteTemporaries();
  const std::vector<std::pair<std::string, std::string>> bad{
      {"userData/mine", entries[0].temporary},
      {"../userDataStuffSave", "../userDataStuffSave.tmp.1.1"},
      {"userDataStuffSave", "userData/mine"},
      {"userDataStuffSave", "userDataStuffSave.tmp.1.1/../../x"},
      {"userDataStuffSave", entries[0].temporary},  // another file's temporary
  };
  for (const auto& [target, temporary] : bad) {
    // Starts from the intact entries each time and changes only the first one.
    std::vector<SaveJournal::Entry> journal = entries;
    journal[0].target = target;
    journal[0].temporary = temporary;
    SaveJournal::Write(folder_.path(), journal);
    std::string reason;
    EXPECT_FALSE(SaveJournal::ReadComplete(folder_.path(), {"userDataStuffSave", "userDataGAME_FILE_SAVE_MONEY"},
                                           SaveFolder::kMaxFileBytes, &reason))
        << target << " " << temporary;
    EXPECT_FALSE(reason.empty());
  }
  StorageService::ClearForNewSession();
  // The start meets the journal of the last pair, in which the research file would be replaced by
  // the money file's temporary.
  DataController::Load();
  ExpectState(1);
  EXPECT_EQ(ReadBytes(outside), Bytes{9});
  // Names lists the top level only, so the file placed inside userData does not appear here.
  EXPECT_EQ(Names(folder_.path()), kFiveFilesAndFolder);
}

TEST_F(SaveJournalTest, ATemporaryThatDoesNotHoldWhatTheJournalNamesStopsTheRollForward) {
  const auto entries = WriteTemporaries();
  SaveJournal::Write(folder_.path(), entries);
  const fs::path temp = fs::path(folder_.path()) / entries[3].temporary;
  Bytes bytes = ReadBytes(temp);
  // One changed bit leaves the size as it was, so it takes the checksum to notice. Entry 3 is the
  // upgrades file, yet all five records must stay at state 1: the journal is followed as a whole
  // or not at all.
  bytes[bytes.size() / 2] ^= 1;
  WriteBytes(temp, bytes);
  StorageService::ClearForNewSession();
  DataController::Load();
  ExpectState(1);
  EXPECT_EQ(Files(), old_);
}

TEST_F(SaveJournalTest, ATemporaryLostBeforeAnyRenameDropsTheJournalAndKeepsTheOldSave) {
  // A power cut before the folder was flushed can take a temporary's name and keep the journal.
  const auto entries = WriteTemporaries();
  SaveJournal::Write(folder_.path(), entries);
  fs::remove(fs::path(folder_.path()) / entries[2].temporary);
  StorageService::ClearForNewSession();
  TakeLog();
  DataController::Load();
  EXPECT_TRUE(Has(TakeLog(), "Dropped an interrupted save"));
  ExpectState(1);
  // No rename had happened, so the old files are still a complete set and can be kept as they are.
  EXPECT_EQ(Files(), old_);
  EXPECT_EQ(Names(folder_.path()), kFiveFilesAndFolder);
}

TEST_F(SaveJournalTest, AFolderLeftMidSaveByTheEarlierWayOfSavingStillLoads) {
  // That way wrote the journal to a temporary of its own and renamed it into place, and no
  // manifest: the one from the save before it describes the old files, and goes.
  auto entries = WriteTemporaries();
  // Takes the manifest out of the journal but leaves its temporary on the disk, which the start
  // has to clear as well.
  entries.pop_back();
  SaveJournal::Write(folder_.path(), entries);
  WriteBytes(fs::path(folder_.path()) / "userData.journal.tmp.4242.7", Bytes{1, 2, 3});
  // Two of the five files are already new, so going back is no longer possible and the start has
  // to finish the other three.
  SaveJournal::Apply(folder_.path(), {entries.begin(), entries.begin() + 2}, ".unreadable");
  StorageService::ClearForNewSession();
  TakeLog();
  DataController::Load();
  EXPECT_TRUE(Has(TakeLog(), "Finished an interrupted save of 5 files"));
  ExpectState(2);
  auto expected = kFiveFilesAndFolder;
  // The old manifest holds digests of the old files. Left in place, it would make the new files
  // look changed.
  std::erase(expected, "userData.manifest");
  EXPECT_EQ(Names(folder_.path()), expected);
}

TEST_F(SaveJournalTest, AnUnreadableFileIsKeptAsideAlsoWhenItsSaveIsFinishedAtStart) {
  const Bytes damaged{0, 1, 2, 3};
  WriteBytes(Path(Config::Slots()[4]), damaged);
  auto entries = WriteTemporaries();
  // Entry 4 and slot 4 are the same file. The flag travels in the journal, so a start that
  // finishes the save still knows to set the damaged file aside before the new one takes its name.
  entries[4].keepOld = true;
  SaveJournal::Write(folder_.path(), entries);
  StorageService::ClearForNewSession();
  DataController::Load();
  ExpectState(2);
  EXPECT_EQ(ReadBytes(fs::path(folder_.path()) / "userDataStuffSave.unreadable"), damaged);
}

TEST_F(SaveJournalTest, AFinishedSaveLeavesOnlyTheFiveFilesAndTheEmptyFolder) {
  // Repeated saves must not pile up temporaries or journals.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(DataController::Save());
  EXPECT_EQ(Names(folder_.path()), kFiveFilesAndFolder);
  EXPECT_TRUE(fs::is_empty(fs::path(folder_.path()) / "userData"));
}

}  // namespace
}  // namespace longhaul::services
