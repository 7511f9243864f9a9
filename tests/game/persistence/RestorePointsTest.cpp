/*
 * Checks the restore points, which are copies of the five save records kept in folders named after
 * time, number and reason. The first test goes through the running game: a prestige leaves a
 * point, and restoring it brings the records back. The others call RestorePoints directly with
 * times they choose, and follow a point from Write through List and Read to its pruning. Two rules
 * run through them: the list starts with the point made last, whatever its time says, and no more
 * than kKept points remain after a Write. Folders left by an interrupted write or delete are
 * cleared separately.
 */
#include "game/persistence/RestorePoints.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "engine/Engine.h"
#include "game/core/StorageService.h"
#include "game/ui/ConfirmDialog.h"
#include "game/persistence/SaveCodec.h"
#include "tests/support/SceneQueries.h"

namespace longhaul::testing {
namespace {

namespace fs = std::filesystem;
using services::RestorePoints;

// Despite the name, no file is read: this encodes the record now in memory, in the bytes a save
// would hold. Slot 0 is the money and slot 1 the prestige record.
std::vector<std::uint8_t> LiveFile(std::size_t slot) {
  return services::SaveCodec::Encode(*services::StorageService::Slots()[slot].get());
}

TEST(RestorePoints, APrestigeKeepsAPointAndRestoringItBringsTheRecordsBack) {
  SceneSession s;
  s.Set("ModelMoney._money", 5000);
  s.Set("ModelPrestige._moneyStolen", 1600000);
  s.Set("ModelPrestige._level", 3);
  s.Set("ModelStuff._distance", 12345);
  s.Frames(1);
  // Encoded after the frame, so that whatever the frame changed is already part of the bytes the
  // restore has to reproduce.
  const auto moneyBefore = LiveFile(0), prestigeBefore = LiveFile(1);

  ui::ConfirmDialog::instance->AskPrestige("");
  s.Click("ConfirmDialog.confirmButton");
  s.Frames(1);
  EXPECT_EQ(GetDouble(s, "ModelMoney._money"), 0);
  const json points = s.Run({{"cmd", "backups"}})["value"];
  // An assertion that stops the test, since the lines below index the first point.
  ASSERT_EQ(points.size(), 1u) << points.dump();
  EXPECT_EQ(points[0]["reason"], "prestige");
  EXPECT_EQ(points[0]["money"], 5000);
  // The ship and the clicker tell the points from before each leap apart.
  EXPECT_NEAR(points[0]["shipDistance"].get<double>(), 12345, 1) << "as far as the ship went in that frame";
  EXPECT_EQ(points[0]["clickerLevel"], 3);
  EXPECT_EQ(points[0]["readable"], true);
  EXPECT_TRUE(fs::is_directory(fs::path(s.stateDir()) / "backups" / points[0]["name"].get<std::string>()));
  EXPECT_FALSE(fs::exists(fs::path(s.dataDir()) / "backups")) << "the save folder keeps its five files only";

  // The restore replaces the records in memory at once: they are compared right after it, with no
  // frame in between.
  ASSERT_EQ(s.Run({{"cmd", "restore"}, {"name", points[0]["name"]}})["ok"], true);
  EXPECT_EQ(LiveFile(0), moneyBefore);
  EXPECT_EQ(LiveFile(1), prestigeBefore);
  const json after = s.Run({{"cmd", "backups"}})["value"];
  // The restore first kept the state it was about to replace, so there are now two points, and
  // that newer one comes first.
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[0]["reason"], "restore") << "a restore can itself be undone";
  EXPECT_EQ(s.Run({{"cmd", "restore"}, {"name", "20000101T000000Z-nothing"}})["ok"], false);
}

TEST(RestorePoints, OnlyTheNewestTenAreKept) {
  TempFolder folder;
  engine::Engine engine;
  const RestorePoints points(folder.path());
  // Midnight UTC on 18 December 2026, which appears in the names as 20261218T000000Z.
  auto now = std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::sys_days{std::chrono::year{2026} / 12 / 18});
  std::vector<std::string> names;
  for (int i = 0; i < 12; ++i) names.push_back(points.Write(now + std::chrono::minutes(i), "reset", RestorePoints::LiveRecords()));
  // Two in the same second stay apart.
  names.push_back(points.Write(now + std::chrono::minutes(11), "reset", RestorePoints::LiveRecords()));
  // The twelve points lie a minute apart, from 00:00 to 00:11. The thirteenth repeats 00:11:00 and
  // gets the number 002 between time and reason; the first point of a second carries no number.
  EXPECT_EQ(names[0], "20261218T000000Z-reset");
  EXPECT_EQ(names.back(), "20261218T001100Z-002-reset");
  const auto list = points.List();
  ASSERT_EQ(list.size(), RestorePoints::kKept);
  EXPECT_EQ(list.front().name, names.back());
  // Thirteen points were written and ten are kept, so names[0] to names[2] are gone and names[3]
  // is the oldest left.
  EXPECT_EQ(list.back().name, names[3]);
  EXPECT_EQ(list.front().time, "2026-12-18 00:11:00Z");
  EXPECT_EQ(list.front().reason, "reset");
  EXPECT_FALSE(fs::exists(fs::path(points.folder()) / names[0]));

  // A kill after a point arrived and before the oldest went: eleven, until the next start.
  fs::copy(fs::path(points.folder()) / names.back(), fs::path(points.folder()) / "20261218T002000Z-reset");
  // The copy did not go through Write, so nothing was pruned for it. List reports all eleven, and
  // it takes DropBeyondKept to remove names[3].
  ASSERT_EQ(points.List().size(), RestorePoints::kKept + 1);
  points.DropBeyondKept();
  EXPECT_EQ(points.List().size(), RestorePoints::kKept);
  EXPECT_EQ(points.List().front().name, "20261218T002000Z-reset");
  EXPECT_FALSE(fs::exists(fs::path(points.folder()) / names[3]));
}

// Keeps the order of List, so the front is the point made last.
std::vector<std::string> Names(const RestorePoints& points) {
  std::vector<std::string> names;
  for (const RestorePoints::Point& p : points.List()) names.push_back(p.name);
  return names;
}

engine::UtcTime Day() {
  return std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::sys_days{std::chrono::year{2026} / 12 / 18});
}

// An import, a prestige and a leap in one second, again and again: the list is in the order
// they were made, and the point just announced is never the one deleted.
TEST(RestorePoints, ManyInOneSecondKeepTheOrderTheyWereMadeInAndTheNewestIsNeverPruned) {
  TempFolder folder;
  engine::Engine engine;
  const RestorePoints points(folder.path());
  const char* reasons[] = {"prestige", "import", "leap"};
  std::vector<std::string> made;
  for (int i = 0; i < 14; ++i) {
    // The same time goes in on each turn, so only the number can tell the points apart. From the
    // eleventh turn on, a write also prunes, and the point just made must still lead the list.
    made.push_back(points.Write(Day(), reasons[i % 3], RestorePoints::LiveRecords()));
    const auto names = Names(points);
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), made.back()) << i;
  }
  // The point at index i gets number i + 1, and its reason is reasons[i % 3]: index 13 gives
  // number 014 and 13 % 3 = 1, "import".
  EXPECT_EQ(made[1], "20261218T000000Z-002-import");
  EXPECT_EQ(made[13], "20261218T000000Z-014-import");
  // Fourteen were made and ten are kept: made[13] down to made[4].
  EXPECT_EQ(Names(points), std::vector<std::string>(made.rbegin(), made.rbegin() + RestorePoints::kKept));
  EXPECT_EQ(points.List().front().reason, "import");

  // A clock set back: the new point is the oldest by its time, and still the newest made.
  const std::string early = points.Write(Day() - std::chrono::hours(1), "reset", RestorePoints::LiveRecords());
  const auto names = Names(points);
  // The early point took one place, so made[4] had to go, although its time is later.
  EXPECT_EQ(names.size(), RestorePoints::kKept);
  EXPECT_EQ(names.front(), early);
  EXPECT_EQ(std::count(names.begin(), names.end(), made[13]), 1);
}

// Ten points made while the clock ran a year ahead, then three after it was put right: the three
// new ones are kept and the three made first go, whatever their times say.
TEST(RestorePoints, PointsArePrunedInTheOrderTheyWereMadeNotByTheirTime) {
  TempFolder folder;
  engine::Engine engine;
  const RestorePoints points(folder.path());
  std::vector<std::string> ahead, after;
  for (int i = 0; i < 10; ++i)
    ahead.push_back(points.Write(Day() + std::chrono::days(365) + std::chrono::minutes(i), "reset", RestorePoints::LiveRecords()));
  for (int i = 0; i < 3; ++i) after.push_back(points.Write(Day() + std::chrono::minutes(i), "import", RestorePoints::LiveRecords()));
  std::vector<std::string> expected(after.rbegin(), after.rend());
  // Ten plus three is three too many, so ahead[0] to ahead[2] go and seven remain. By time alone
  // the three new points, a year earlier, would have been the ones to go.
  expected.insert(expected.end(), ahead.rbegin(), ahead.rbegin() + 7);
  EXPECT_EQ(Names(points), expected);
}

// Points of older versions were numbered "-2", "-10" after their reason.
TEST(RestorePoints, NamesOfOlderVersionsStillLoadAndSortByTheirNumber) {
  TempFolder folder;
  engine::Engine engine;
  const RestorePoints points(folder.path());
  const std::string first = points.Write(Day(), "import", RestorePoints::LiveRecords());
  // Copying a folder with fs::copy and no options takes the files directly in it, which is where a
  // point keeps its records.
  const fs::path dir = points.folder();
  for (const char* old : {"20261218T000000Z-import-2", "20261218T000000Z-import-9", "20261218T000000Z-import-10"})
    fs::copy(dir / first, dir / old);
  // The trailing number is compared as a number: as text, "-10" would come before "-2".
  EXPECT_EQ(Names(points), (std::vector<std::string>{"20261218T000000Z-import-10", "20261218T000000Z-import-9",
                                                     "20261218T000000Z-import-2", first}));
  EXPECT_EQ(points.Read("20261218T000000Z-import-10").size(), 5u);
  EXPECT_EQ(points.List().front().reason, "import");
  // Numbers are shared by the points of a second, whatever their reason or style of name. The
  // highest so far is 10, so a reset after these imports gets 011.
  EXPECT_EQ(points.Write(Day(), "reset", RestorePoints::LiveRecords()), "20261218T000000Z-011-reset");
  EXPECT_EQ(Names(points).front(), "20261218T000000Z-011-reset");
}

// A kill while a point is written or pruned leaves a hidden folder; the next start clears it,
// and nothing else of the folder.
TEST(RestorePoints, HalfWrittenAndHalfDeletedPointsAreClearedAndNothingElse) {
  TempFolder folder;
  engine::Engine engine;
  const RestorePoints points(folder.path());
  const std::string kept = points.Write(Day(), "reset", RestorePoints::LiveRecords());
  const fs::path dir = points.folder();
  // Both names are a point's name behind a dot, with the ending for an unfinished write or an
  // unfinished delete.
  for (const char* leftover : {".20261218T000001Z-leap.partial", ".20261217T000000Z-002-import.pruned"}) {
    fs::create_directories(dir / leftover);
    std::ofstream(dir / leftover / "userDataStuffSave") << "half";
  }
  // This one has the dot and the ending but no point's name between them, so it has to stay, as
  // does the visible folder.
  fs::create_directories(dir / ".notes.partial");
  fs::create_directories(dir / "mine");
  // The result is the number of folders removed; a second call finds nothing left to do.
  EXPECT_EQ(points.ClearLeftovers(), 2u);
  EXPECT_EQ(points.ClearLeftovers(), 0u);
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(dir)) left.push_back(entry.path().filename().string());
  // A directory iterator gives no fixed order. Sorted by character, '.' comes before '2' and '2'
  // before 'm'.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{".notes.partial", kept, "mine"}));
}

TEST(RestorePoints, AFileThatIsNoRegularFileNamesThePointAndTheFileInOneSentence) {
  TempFolder folder;
  engine::Engine engine;
  const RestorePoints points(folder.path());
  const std::string name = points.Write(Day(), "reset", RestorePoints::LiveRecords());
  const fs::path file = fs::path(points.folder()) / name / "userDataOfflineSave";
  fs::remove(file);
  // Opening a pipe to read normally waits for a writer, so Read has to look at the kind of file
  // first or this test would hang.
  ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
  try {
    points.Read(name);
    ADD_FAILURE() << "a pipe was read";
  } catch (const services::RestorePointError& e) {
    EXPECT_EQ(std::string(e.what()), name + ": userDataOfflineSave: it is a pipe, not a regular file");
  }
  // List does not throw for such a point: it still shows it, marked as unreadable.
  EXPECT_FALSE(points.List().front().readable);
}

}  // namespace
}  // namespace longhaul::testing
