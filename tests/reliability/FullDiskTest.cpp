// Saving where there is no room or no folder: one log line per failed save, the game plays on,
// the files on disk stay exactly as they were, and the first save after room returns goes through.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "game/persistence/SaveFolder.h"
#include "tests/reliability/Tmpfs.h"
#include "tests/support/SceneSession.h"

namespace longhaul::testing {
namespace {

namespace fs = std::filesystem;

std::map<std::string, std::string> Snapshot(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(dir)) {
    std::ifstream in(e.path(), std::ios::binary);
    files[e.path().filename().string()] =
        e.is_regular_file() ? std::string(std::istreambuf_iterator<char>(in), {}) : std::string("(folder)");
  }
  return files;
}

std::vector<std::string> SaveFailures(const std::vector<std::string>& log) {
  std::vector<std::string> lines;
  std::copy_if(log.begin(), log.end(), std::back_inserter(lines),
               [](const std::string& l) { return l.rfind("Could not save", 0) == 0; });
  return lines;
}

// A 64 KiB file system that the test fills and empties.
class SmallDisk {
 public:
  SmallDisk() : disk_("64k") {}
  bool mounted() const { return disk_.mounted(); }
  const std::string& reason() const { return disk_.reason(); }
  std::string path() const { return disk_.path() + "/game"; }

  // Writes a filler file until the file system refuses more.
  void Fill() {
    std::FILE* f = std::fopen(Filler().c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::setvbuf(f, nullptr, _IONBF, 0);
    const std::string block(512, 'x');
    while (std::fwrite(block.data(), 1, block.size(), f) == block.size()) {
    }
    std::fclose(f);
  }
  void MakeRoom() { fs::remove(Filler()); }
  // Leaves about pages pages of room by shrinking the filler.
  void LeaveRoom(int pages) {
    MakeRoom();
    Fill();
    const auto size = fs::file_size(Filler());
    fs::resize_file(Filler(), size > 4096u * pages ? size - 4096u * pages : 0);
  }

 private:
  std::string Filler() const { return disk_.path() + "/filler"; }
  Tmpfs disk_;
};

TEST(FullDisk, SavesFailWithOneLineEachAndLeaveTheFilesAsTheyWereUntilThereIsRoom) {
  SmallDisk disk;
  if (!disk.mounted()) GTEST_SKIP() << "skipped: " << disk.reason();
  fs::create_directories(disk.path());
  SceneSession::Options options;
  options.dataDir = disk.path();
  SceneSession game(options);
  game.Set("ModelMoney._money", 100);
  game.Frames(2);
  game.App("pause");
  game.Log();
  const auto before = Snapshot(disk.path());
  ASSERT_EQ(before.size(), 7u);  // the five files, their manifest and the folder

  disk.Fill();
  for (int money : {200, 300}) {
    game.Set("ModelMoney._money", money);
    game.Frames(2);
    game.App("pause");
    const auto failures = SaveFailures(game.Log());
    ASSERT_EQ(failures.size(), 1u) << "one line per failed save";
    EXPECT_EQ(failures[0].rfind("Could not save the game, the save files are as they were: ", 0), 0u) << failures[0];
    EXPECT_NE(failures[0].find("No space left on device"), std::string::npos) << failures[0];
    EXPECT_EQ(Snapshot(disk.path()), before) << "byte for byte, and no temporary left behind";
  }
  game.Frames(60);
  EXPECT_EQ(game.Get("ModelMoney._money"), 300) << "the game plays on with its state intact";

  disk.MakeRoom();
  game.App("pause");
  EXPECT_TRUE(SaveFailures(game.Log()).empty());
  EXPECT_EQ(services::SaveFolder(disk.path()).Dump()["ModelMoney"]["_money"], 300);
  EXPECT_EQ(Snapshot(disk.path()).size(), 7u);

  // With room for some of the new files but not all of them and the journal, a save is still
  // all or nothing.
  int saved = 300;
  for (int pages = 1; pages <= 8; ++pages) {
    disk.LeaveRoom(pages);
    game.ClockAdvance(3600);
    game.Set("ModelMoney._money", 1000 + pages);
    game.App("pause");
    const bool failed = !SaveFailures(game.Log()).empty();
    const auto onDisk = services::SaveFolder(disk.path()).Dump();
    if (!failed) saved = 1000 + pages;
    EXPECT_EQ(onDisk["ModelMoney"]["_money"], saved) << pages << " pages";
    EXPECT_EQ(onDisk["ModelOffline"]["_dateTime"] == game.Get("ModelOffline._dateTime"), !failed) << pages << " pages";
    EXPECT_EQ(Snapshot(disk.path()).size(), 7u) << pages << " pages";
  }
  EXPECT_EQ(saved, 1008) << "eight pages hold a whole save";
}

TEST(FullDisk, AFolderThatCannotBeCreatedCostsOneLinePerSaveAndNothingElse) {
  TempFolder scratch;
  const fs::path blocker = fs::path(scratch.path()) / "file";
  std::ofstream(blocker) << "not a folder";
  SceneSession::Options options;
  options.dataDir = (blocker / "saves").string();
  SceneSession game(options);
  game.Frames(2);
  game.Log();
  for (const char* event : {"pause", "focus_lost"}) {
    game.App(event);
    const auto failures = SaveFailures(game.Log());
    ASSERT_EQ(failures.size(), 1u) << event;
    EXPECT_NE(failures[0].find("cannot create the folder"), std::string::npos) << failures[0];
  }
  game.Set("ModelMoney._money", 5);
  game.Frames(10);
  EXPECT_EQ(game.Get("ModelMoney._money"), 5);
  EXPECT_EQ(Snapshot(scratch.path()).size(), 1u);
}

}  // namespace
}  // namespace longhaul::testing
