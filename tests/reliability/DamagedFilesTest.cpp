// Save files damaged in every way a disk, a copy or a hand can damage them: the damaged record
// starts from its defaults, the other four load, the damaged bytes are kept aside, and the save
// tool names the reason with the right exit code.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "engine/Clock.h"
#include "engine/Engine.h"
#include "game/core/StorageService.h"
#include "game/persistence/Config.h"
#include "game/persistence/DataController.h"
#include "game/persistence/SaveCodec.h"
#include "game/persistence/SaveFolder.h"
#include "tests/reliability/ChildProcess.h"
#include "tests/support/SceneSession.h"
#include "tests/support/SaveFiles.h"

namespace longhaul::testing {
namespace {

namespace fs = std::filesystem;
using services::Config;
using services::DataController;
using services::StorageService;
using testing::Bytes;
using testing::ReadBytes;
using json = nlohmann::json;

// Overwrites in place and then cuts to length: a file emptied first and written again makes
// some file systems flush it at close, which thousands of cases would wait for.
void WriteBytes(const fs::path& p, const Bytes& b) {
  const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0) << p;
  // A failed ASSERT here leaves only this helper; the calling test goes on.
  ASSERT_EQ(::pwrite(fd, b.data(), b.size(), 0), static_cast<ssize_t>(b.size()));
  ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(b.size())), 0);
  ::close(fd);
}

// A folder with one saved game whose five records all differ from a new game's.
class DamagedFilesTest : public ::testing::Test {
 protected:
  DamagedFilesTest()
      : engine_(std::make_unique<engine::FakeClock>(engine::UtcTime(std::chrono::sys_days{std::chrono::December / 18 / 2026}))) {
    StorageService::ClearForNewSession();
    engine_.application().persistentDataPath = folder_.path();
    DataController::Load();
    StorageService::Money()->SetMoney(4321);
    StorageService::Prestige()->SetLevel(3);
    StorageService::Offline()->SetDateTime(std::string("2026-12-01 10:00:00Z"));
    StorageService::Upgrades()->SetBrakeLevel(2);
    StorageService::Stuff()->SetLifeTimeDistance(9e9);
    EXPECT_TRUE(DataController::Save());
    // As a folder from before manifests: the damage meets the decoder, which must hold alone.
    // (With a manifest every damaged byte falls back; SaveManifestTest shows it.)
    fs::remove(fs::path(folder_.path()) / "userData.manifest");
    for (const Config::SaveSlot& slot : Config::Slots()) {
      good_.push_back(ReadBytes(Path(slot)));
      defaults_.push_back(services::SaveCodec::Encode(*slot.makeDefault()));
    }
    engine_.log().TakeNew();
  }
  ~DamagedFilesTest() override { StorageService::ClearForNewSession(); }

  fs::path Path(const Config::SaveSlot& slot) const {
    return fs::path(folder_.path()) / ("userData" + std::string(slot.fileName));
  }
  void Restore() {
    std::error_code ec;
    fs::remove(fs::path(folder_.path()) / "userData.manifest", ec);
    for (std::size_t i = 0; i < Config::Slots().size(); ++i) {
      fs::remove_all(Path(Config::Slots()[i]), ec);
      WriteBytes(Path(Config::Slots()[i]), good_[i]);
    }
  }

  // Loads the folder as a start does; whether slot's record fell back to its defaults.
  bool LoadFallsBack(std::size_t damaged, const std::string& what) {
    // The in-memory records are cleared first, so the comparisons below look at what this load
    // produced.
    StorageService::ClearForNewSession();
    DataController::Load();
    const auto log = engine_.log().TakeNew();
    // A fallback is recognised by this exact log line. One such line means that the damaged record
    // fell back, none that its file was read; two or more fail the check below and make the result
    // false.
    const long notFound = std::count(log.begin(), log.end(), "File Not found in directory");
    // Compared as the bytes they would save: every field, bit for bit.
    for (std::size_t i = 0; i < Config::Slots().size(); ++i) {
      // The damaged record is left out here, since a flipped bit may load as a different value. It
      // is compared with its defaults only when it fell back.
      if (i == damaged) continue;
      EXPECT_EQ(services::SaveCodec::Encode(*Config::Slots()[i].get()), good_[i]) << what << ": the other records load";
    }
    const bool fellBack = notFound == 1;
    EXPECT_LE(notFound, 1) << what;
    if (fellBack) {
      EXPECT_EQ(services::SaveCodec::Encode(*Config::Slots()[damaged].get()), defaults_[damaged]) << what;
    }
    return fellBack;
  }

  TempFolder folder_;
  engine::Engine engine_;
  std::vector<Bytes> good_, defaults_;
};

// A NaN written into any one floating-point field of any file: that field alone starts from its
// default, with one line naming the record and the field; every other value loads bit for bit.
TEST_F(DamagedFilesTest, ANaNInAnyFloatingPointFieldLoadsAsThatFieldsDefaultAndNothingElseChanges) {
  const services::SaveFolder files(folder_.path());
  for (std::size_t s = 0; s < Config::Slots().size(); ++s) {
    const Config::SaveSlot& slot = Config::Slots()[s];
    for (const model::FieldInfo& field : slot.schema->fields) {
      // Only these two kinds of field can hold a NaN.
      if (field.type != model::FieldType::Float && field.type != model::FieldType::Double) continue;
      const std::string what = std::string(slot.recordName) + "." + std::string(field.name);
      files.Set(what, "NaN");
      StorageService::ClearForNewSession();
      DataController::Load();
      const auto log = engine_.log().TakeNew();
      // An ASSERT, because the next check reads log[0]. Exactly one line also means that no other
      // record or field was reported.
      ASSERT_EQ(log.size(), 1u) << what;
      EXPECT_NE(log[0].find(std::string(slot.recordName) + " held a damaged value (NaN) in " + std::string(field.name) + ";"),
                std::string::npos)
          << log[0];
      // The expected record is the good file decoded, with just this field replaced by its
      // default. Encoding it gives the bytes to compare for slot s, while the other slots must
      // still match good_.
      auto expected = services::SaveCodec::Decode(good_[s], *slot.schema).record;
      field.set(*expected, field.get(*slot.makeDefault()));
      for (std::size_t i = 0; i < Config::Slots().size(); ++i)
        EXPECT_EQ(services::SaveCodec::Encode(*Config::Slots()[i].get()),
                  i == s ? services::SaveCodec::Encode(*expected) : good_[i])
            << what;
      // Without this the NaN would still be in the file when the next field is tried, and the load
      // would log two lines.
      Restore();
    }
  }
}

// Tries each length from zero up to one byte short of the whole file; the full length is left out
// because that file is undamaged. A 200-byte file gives 200 loads, and lengths 0, 100 and 199 also
// go through a save.
TEST_F(DamagedFilesTest, EveryTruncationFallsBackWhileTheOtherFourLoad) {
  for (std::size_t s = 0; s < Config::Slots().size(); ++s) {
    const Bytes& whole = good_[s];
    for (std::size_t length = 0; length < whole.size(); ++length) {
      WriteBytes(Path(Config::Slots()[s]), Bytes(whole.begin(), whole.begin() + static_cast<long>(length)));
      const std::string what = std::string(Config::Slots()[s].fileName) + " cut to " + std::to_string(length);
      EXPECT_TRUE(LoadFallsBack(s, what)) << what;
      // Keeping the bytes aside takes a save; a sample of lengths shows it for each file.
      if (length == 0 || length == whole.size() / 2 || length + 1 == whole.size()) {
        // The save is what puts the unreadable bytes aside, under the file's name with
        // ".unreadable" added. They must equal the cut file byte for byte.
        ASSERT_TRUE(DataController::Save()) << what;
        const fs::path kept = Path(Config::Slots()[s]).string() + ".unreadable";
        EXPECT_EQ(ReadBytes(kept), Bytes(whole.begin(), whole.begin() + static_cast<long>(length))) << what;
        // Removed so that the next sample cannot pass on a copy left by this one.
        fs::remove(kept);
      }
    }
    Restore();
  }
}

// Flips one bit in each byte of each file. What a loaded value turned into is not checked;
// LoadFallsBack still requires the other records to be intact, and a record that fell back to
// equal its defaults.
TEST_F(DamagedFilesTest, AFlippedBitEitherLoadsAsAValueOrFallsBackNeverElse) {
  int fellBack = 0, loaded = 0;
  for (std::size_t s = 0; s < Config::Slots().size(); ++s) {
    for (std::size_t at = 0; at < good_[s].size(); ++at) {
      // A fresh copy each time, so that the file differs from the good one by a single bit.
      Bytes bytes = good_[s];
      // The bit position moves with the offset: byte 0 has bit 0 flipped, byte 9 has bit 1 (9 % 8
      // = 1, mask 2), and byte 15 has bit 7.
      bytes[at] ^= static_cast<std::uint8_t>(1u << (at % 8));
      WriteBytes(Path(Config::Slots()[s]), bytes);
      (LoadFallsBack(s, std::string(Config::Slots()[s].fileName) + " bit flipped at " + std::to_string(at))
           ? fellBack
           : loaded)++;
    }
    Restore();
  }
  // Flips in the layout make a file unreadable; flips inside a stored number only change it.
  EXPECT_GT(fellBack, 0);
  // Both counts must be above zero, or the loop would have exercised only one of the two outcomes.
  EXPECT_GT(loaded, 0);
}

TEST_F(DamagedFilesTest, AnotherRecordsFileAnEmptyFileAndAFolderFallBack) {
  for (std::size_t s = 0; s < Config::Slots().size(); ++s) {
    const fs::path path = Path(Config::Slots()[s]);
    for (std::size_t other = 0; other < Config::Slots().size(); ++other) {
      if (other == s) continue;
      // These bytes are a well-formed save, only of the wrong record, so the fallback has to come
      // from what the stream holds and not from broken layout.
      WriteBytes(path, good_[other]);
      EXPECT_TRUE(LoadFallsBack(s, path.filename().string() + " holding " + std::string(Config::Slots()[other].fileName)));
    }
    WriteBytes(path, {});
    EXPECT_TRUE(LoadFallsBack(s, path.filename().string() + " empty"));
    // The file has to go before a folder can take its name. The inner folder makes it non-empty,
    // which is why Restore uses remove_all.
    fs::remove(path);
    fs::create_directories(path / "inside");
    EXPECT_TRUE(LoadFallsBack(s, path.filename().string() + " a folder"));
    // The folder costs its own slot only: the next save writes the other four.
    StorageService::Money()->SetFuel(s == 0 ? 10.0f : 3.0f);
    // Save reports false when one slot fails, even though the others can be written.
    EXPECT_FALSE(DataController::Save());
    // LoadFallsBack has already taken the load's lines, so this is the log of the save alone: one
    // message for the blocked slot and none for the rest.
    EXPECT_EQ(engine_.log().TakeNew(),
              std::vector<std::string>{"Could not save " + path.filename().string() + ": a folder is in the place of the file"});
    // Needed for all five files, not just the blocked one, because the save may have written the
    // changed fuel.
    Restore();
  }
}

TEST(DamagedFilesTool, DumpAndCheckNameTheReasonWithTheRightExitCode) {
  TempFolder folder;
  {
    // The inner block ends the session before its files are read and damaged, so the save tool
    // works on a folder that no running game uses.
    SceneSession::Options options;
    options.dataDir = folder.path();
    SceneSession game(options);
    game.Frames(1);
    game.App("pause");
  }
  const auto path = [&](const Config::SaveSlot& slot) { return fs::path(folder.path()) / ("userData" + std::string(slot.fileName)); };
  std::vector<Bytes> good;
  for (const Config::SaveSlot& slot : Config::Slots()) good.push_back(ReadBytes(path(slot)));

  // One way to spoil a file. The reason is a piece of text that must appear both in the output of
  // check and in the reason that dump gives.
  struct Damage {
    const char* name;
    // Gets the file's path, its good bytes, and the good bytes of a different record for the row
    // that swaps them.
    std::function<void(const fs::path&, const Bytes&, const Bytes& other)> apply;
    const char* reason;
  };
  // The folder and pipe rows remove the file first, as neither can be created over an existing
  // name. A plain open of a pipe for reading waits for a writer, so that row also shows that the
  // tool does not hang on one.
  const Damage damages[] = {
      {"cut in half", [](const fs::path& p, const Bytes& b, const Bytes&) { WriteBytes(p, Bytes(b.begin(), b.begin() + static_cast<long>(b.size() / 2))); }, "stream ends inside"},
      {"last byte missing", [](const fs::path& p, const Bytes& b, const Bytes&) { WriteBytes(p, Bytes(b.begin(), b.end() - 1)); }, "stream ends inside"},
      {"header flipped", [](const fs::path& p, const Bytes& b, const Bytes&) { Bytes c = b; c[0] ^= 0x40; WriteBytes(p, c); }, "not a header"},
      {"another record", [](const fs::path& p, const Bytes&, const Bytes& other) { WriteBytes(p, other); }, "the stream holds a _Main.Model."},
      {"empty", [](const fs::path& p, const Bytes&, const Bytes&) { WriteBytes(p, {}); }, "the stream is empty"},
      {"folder", [](const fs::path& p, const Bytes&, const Bytes&) { fs::remove(p); fs::create_directory(p); }, "it is a folder, not a regular file"},
      {"pipe", [](const fs::path& p, const Bytes&, const Bytes&) { fs::remove(p); ::mkfifo(p.c_str(), 0600); }, "it is a pipe, not a regular file"},
  };
  for (std::size_t s = 0; s < Config::Slots().size(); ++s) {
    const Config::SaveSlot& slot = Config::Slots()[s];
    const std::string file = "userData" + std::string(slot.fileName);
    for (const Damage& d : damages) {
      // The other record is the next slot, wrapping round at the end: with five slots, slot 4
      // receives the bytes of slot 0.
      d.apply(path(slot), good[s], good[(s + 1) % good.size()]);
      const std::string what = file + " " + d.name;
      const Finished check = RunToEnd({LONGHAUL_SAVE_TOOL, "check", folder.path()});
      EXPECT_EQ(check.exitCode, 1) << what;
      EXPECT_NE(check.out.find(file + ": unreadable: "), std::string::npos) << what << "\n" << check.out;
      EXPECT_NE(check.out.find(d.reason), std::string::npos) << what << "\n" << check.out;
      // One line for each of the five files, so a damaged one does not cut the report short.
      EXPECT_EQ(std::count(check.out.begin(), check.out.end(), '\n'), 5) << check.out;
      const Finished dump = RunToEnd({LONGHAUL_SAVE_TOOL, "dump", folder.path()});
      // Unlike check, dump succeeds with a damaged file present and reports it inside the JSON.
      // The ASSERT keeps a failed run's output from reaching the parser.
      ASSERT_EQ(dump.exitCode, 0) << what << dump.err;
      const json parsed = json::parse(dump.out);
      for (const Config::SaveSlot& other : Config::Slots()) {
        const json& entry = parsed["files"][std::string(other.recordName)];
        // Both references point into the container behind Config::Slots(), so equal addresses mean
        // the same slot.
        if (&other == &slot) {
          EXPECT_EQ(entry["status"], "unreadable") << what;
          EXPECT_NE(entry["reason"].get<std::string>().find(d.reason), std::string::npos) << what << ": " << entry;
        } else {
          EXPECT_EQ(entry["status"], "read") << what << ": " << other.recordName;
        }
      }
      std::error_code ec;
      // The folder or pipe must go before the rewrite: a folder cannot be opened for writing, and
      // opening a pipe to write would wait for a reader.
      fs::remove_all(path(slot), ec);
      WriteBytes(path(slot), good[s]);
    }
  }
  // With every file restored the check passes, so the exit codes of 1 above came from the damage
  // and not from the folder itself.
  EXPECT_EQ(RunToEnd({LONGHAUL_SAVE_TOOL, "check", folder.path()}).exitCode, 0);
}

}  // namespace
}  // namespace longhaul::testing
