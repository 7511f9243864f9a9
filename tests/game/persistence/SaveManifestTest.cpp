/*
 * Checks how a save is told from files that changed after it was written. The manifest stores the
 * size and SHA-256 digest of each save file together with a version, made of a generation and a
 * time stamp. The tests go from the digest itself to the manifest's text form, then to
 * DataController::Load, which falls back to defaults for a file that does not match. The last test
 * covers the choice between two copies of a save, where being intact counts first, then the
 * generation, then the stamp.
 */
#include "game/persistence/SaveManifest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "engine/Clock.h"
#include "engine/Engine.h"
#include "game/core/StorageService.h"
#include "game/persistence/DataController.h"
#include "game/persistence/SaveCodec.h"
#include "game/persistence/SaveCopies.h"
#include "game/persistence/SaveFolder.h"
#include "game/persistence/Sha256.h"
#include "tests/support/SaveFiles.h"
#include "tests/support/SceneSession.h"

namespace longhaul::services {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;
using testing::ReadBytes;
using testing::WriteBytes;

Bytes BytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

// The lengths cover the ways input can fill SHA-256's blocks of 64 bytes, whose padding needs at
// least 9. At 56 bytes only 8 are free, so the padding runs into a second block; 112 bytes end
// within the second block; and 1,000,000 bytes are exactly 15,625 blocks, so the padding gets one
// to itself.
TEST(Sha256, MatchesThePublishedDigests) {
  const struct {
    std::string input;
    const char* digest;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
       "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  // The label is cut to 20 characters so that a failure does not print a million letters.
  for (const auto& c : cases) EXPECT_EQ(Sha256::HexOf(BytesOf(c.input)), c.digest) << c.input.substr(0, 20);
}

TEST(SaveManifest, ReadsBackWhatItWroteAndRefusesAnythingElse) {
  SaveManifest manifest;
  manifest.version = {7, 1798000000000};
  manifest.Put("userDataPrestigeSave", BytesOf("five"));
  const std::string text = manifest.Encode();
  const auto back = SaveManifest::Decode(BytesOf(text));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->version.generation, 7u);
  EXPECT_EQ(back->version.stampMs, 1798000000000.0);
  EXPECT_EQ(back->Mismatch("userDataPrestigeSave", BytesOf("five")), "");
  // "fivE" is as long as "five", so the size cannot tell them apart and the digest has to.
  EXPECT_NE(back->Mismatch("userDataPrestigeSave", BytesOf("fivE")), "");
  EXPECT_EQ(back->Mismatch("userDataStuffSave", BytesOf("anything")), "") << "a file it does not name is not checked";
  std::string flipped = text;
  flipped[30] ^= 1;
  // In order: one bit changed, the last character missing, nothing but a first line, and a file
  // line of the usual form whose name leads out of the folder.
  for (const std::string& bad : {flipped, text.substr(0, text.size() - 1), std::string("longhaul save manifest 1\n"),
                                 text.substr(0, text.find("file ")) + "file ../x 4 " + std::string(64, 'a') + "\n"}) {
    std::string reason;
    EXPECT_FALSE(SaveManifest::Decode(BytesOf(bad), &reason)) << bad;
    EXPECT_FALSE(reason.empty());
  }
}

// Starts each test from a folder with one complete save, whose values differ from the defaults, so
// a record that fell back can be told from one that loaded.
class ManifestOnDisk : public ::testing::Test {
 protected:
  // The path has to be set before Load, and the setters have to follow it, because Load puts the
  // records in place that they change.
  ManifestOnDisk()
      : engine_(std::make_unique<engine::FakeClock>(engine::UtcTime(std::chrono::sys_days{std::chrono::December / 18 / 2026}))) {
    StorageService::ClearForNewSession();
    engine_.application().persistentDataPath = folder_.path();
    DataController::Load();
    StorageService::Money()->SetMoney(1234.5);
    StorageService::Money()->SetDistance(12345);
    StorageService::Prestige()->SetLevel(3);
    StorageService::Stuff()->SetResearchPoints(77);
    EXPECT_TRUE(DataController::Save());
  }
  // Empties the static record store so that the next test does not begin with these values.
  ~ManifestOnDisk() override { StorageService::ClearForNewSession(); }
  fs::path Path(const Config::SaveSlot& slot) const { return fs::path(folder_.path()) / ("userData" + std::string(slot.fileName)); }

  testing::TempFolder folder_;
  engine::Engine engine_;
};

// A byte flipped inside a stored number still decodes, as another number: only the manifest
// tells it from the save. Each slot, a byte in its last value.
TEST_F(ManifestOnDisk, AFlippedByteInAnyFileFallsBackAndIsKeptInsteadOfLoadingAsAnotherNumber) {
  for (const Config::SaveSlot& slot : Config::Slots()) {
    const Bytes good = ReadBytes(Path(slot));
    Bytes bad = good;
    bad[bad.size() - 3] ^= 0x10;
    // Makes sure that the codec alone accepts the damaged bytes; otherwise the fallback below
    // would prove nothing about the manifest.
    ASSERT_EQ(SaveCodec::Decode(bad, *slot.schema).status, SaveCodec::Decoded::Status::Record) << "still decodes";
    WriteBytes(Path(slot), bad);
    StorageService::ClearForNewSession();
    engine_.log().TakeNew();
    DataController::Load();
    const auto details = DataController::FellBackDetails();
    // Exactly one entry: the other four files still match the manifest and load normally.
    ASSERT_EQ(details.size(), 1u) << slot.fileName;
    EXPECT_EQ(details[0].recordName, slot.recordName);
    EXPECT_NE(details[0].reason.find("changed from outside the game"), std::string::npos) << details[0].reason;
    EXPECT_EQ(details[0].keptAs, "userData" + std::string(slot.fileName) + ".unreadable");
    // The record in memory has to be the default one, compared through its encoded bytes.
    EXPECT_EQ(SaveCodec::Encode(*slot.get()), SaveCodec::Encode(*slot.makeDefault()));
    ASSERT_TRUE(DataController::Save());
    // The name was already announced at the load. After the save has written a default record
    // under the real name, the damaged bytes must still be found under this one.
    EXPECT_EQ(ReadBytes(Path(slot).string() + ".unreadable"), bad);
    fs::remove(Path(slot).string() + ".unreadable");
    // The save just made put the default record's digest into the manifest, so the good bytes
    // would now count as changed. Without a manifest they load unchecked, and the save at the end
    // of the round writes a matching one for the next slot.
    WriteBytes(Path(slot), good);
    fs::remove(fs::path(folder_.path()) / "userData.manifest");  // as a folder from before manifests
    StorageService::ClearForNewSession();
    DataController::Load();
    EXPECT_TRUE(DataController::FellBackDetails().empty()) << slot.fileName;
    ASSERT_TRUE(DataController::Save());
  }
}

TEST_F(ManifestOnDisk, EverySaveContinuesTheGenerationAndADamagedManifestChecksNothing) {
  const SaveFolder folder(folder_.path());
  const auto first = folder.Manifest();
  ASSERT_TRUE(first);
  ASSERT_TRUE(DataController::Save());
  // The next save reads the generation on disk and adds one, so the number grows across saves
  // whatever the clock does.
  EXPECT_EQ(folder.Manifest()->version.generation, first->version.generation + 1);
  // Damage to the manifest alone costs no record: the files load as they are.
  const fs::path manifest = fs::path(folder_.path()) / "userData.manifest";
  Bytes text = ReadBytes(manifest);
  text[text.size() / 2] ^= 1;
  WriteBytes(manifest, text);
  StorageService::ClearForNewSession();
  DataController::Load();
  // A manifest that does not decode is treated as absent, so no file is held against it.
  EXPECT_TRUE(DataController::FellBackDetails().empty());
  EXPECT_EQ(StorageService::Money()->Money(), 1234.5);
  ASSERT_TRUE(DataController::Save());
  EXPECT_TRUE(folder.Manifest()) << "the next save writes a whole one";
}

// The page keeps its save twice; the copy to start from, as the two can disagree.
TEST(SaveCopies, AnIntactCopyWinsOverADamagedOneAndTheGenerationOverTheStamp) {
  // Each case lists copies with their generation and stamp and gives the index that Choose must
  // return; -1 means that no copy can be used.
  engine::Engine engine;
  SaveCopies::Files intact;
  for (const Config::SaveSlot& slot : Config::Slots())
    intact["userData" + std::string(slot.fileName)] = SaveCodec::Encode(*slot.makeDefault());
  SaveCopies::Files halfCut = intact;
  // The pause test of the loader expects 678 bytes for this file, so 300 cut it well before its
  // end.
  halfCut["userDataGAME_FILE_SAVE_MONEY"].resize(300);
  SaveCopies::Files missing = intact;
  missing.erase("userDataStuffSave");
  // Stamps are in milliseconds: 3.15e10 of them are about 365 days.
  constexpr double kNow = 1.798e12, kYearAhead = kNow + 3.15e10;
  // The version is given as generation, then stamp. Passing false as the last argument marks a
  // copy that does not have the shape of a save at all.
  const auto copy = [](const char* source, const SaveCopies::Files& files, std::uint64_t generation, double stamp,
                       bool wellFormed = true) { return SaveCopies::Copy{source, wellFormed, {generation, stamp}, files}; };
  const struct {
    const char* what;
    std::vector<SaveCopies::Copy> copies;
    int chosen;
  } cases[] = {
      {"the later generation", {copy("db", intact, 4, kNow), copy("local", intact, 5, kNow)}, 1},
      {"a clock a year ahead does not outrank 20 later saves",
       {copy("db", intact, 3, kYearAhead), copy("local", intact, 23, kNow)}, 1},
      {"the stamp between equal generations", {copy("db", intact, 5, kNow + 1), copy("local", intact, 5, kNow)}, 0},
      {"a half-cut file, newer in both", {copy("db", halfCut, 9, kYearAhead), copy("local", intact, 4, kNow)}, 1},
      {"a missing file", {copy("db", intact, 2, kNow), copy("local", missing, 8, kNow)}, 0},
      {"another shape", {copy("db", {}, 0, 0, false), copy("local", intact, 1, kNow)}, 1},
      {"both damaged: the later, to load what still reads", {copy("db", halfCut, 2, kNow), copy("local", missing, 3, kNow)}, 1},
      {"only another shape: a new game", {copy("db", {}, 0, 0, false)}, -1},
  };
  for (const auto& c : cases) {
    const SaveCopies::Choice choice = SaveCopies::Choose(c.copies);
    EXPECT_EQ(choice.index, c.chosen) << c.what;
  }
  // In case 3 the copy with generation 9 is cut short and loses to generation 4, which the caller
  // is told. In case 0 the losing copy is merely older, so the flag stays off.
  EXPECT_TRUE(SaveCopies::Choose(cases[3].copies).damagedPassedOver);
  EXPECT_FALSE(SaveCopies::Choose(cases[0].copies).damagedPassedOver);
}

}  // namespace
}  // namespace longhaul::services
