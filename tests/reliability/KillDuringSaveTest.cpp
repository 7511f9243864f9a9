// The game killed at random moments while it saves: whatever the moment, the folder holds one
// whole save, the one before or the one being written, and the next start reads it cleanly.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string_view>
#include <thread>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/Clock.h"
#include "engine/Engine.h"
#include "game/core/StorageService.h"
#include "game/persistence/AtomicFile.h"
#include "game/persistence/DataController.h"
#include "tests/reliability/ChildProcess.h"
#include "tests/reliability/Sanitizers.h"
#include "tests/support/SaveFiles.h"
#include "tests/support/SceneSession.h"

namespace longhaul::testing {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

const char* const kRecords[] = {"ModelMoney", "ModelPrestige", "ModelOffline", "ModelUpgrades", "ModelStuff"};

// The five records as the save tool reads the folder; null for a folder without any save.
json SavedState(const std::string& dir) {
  const Finished dump = RunToEnd({LONGHAUL_SAVE_TOOL, "dump", dir});
  EXPECT_EQ(dump.exitCode, 0) << dump.err;
  const json parsed = json::parse(dump.out);
  json state = json::object();
  bool anyFile = false;
  for (const char* record : kRecords) {
    state[record] = parsed[record];
    if (parsed["files"][record]["status"] != "missing") anyFile = true;
  }
  return anyFile ? state : json();
}

bool MidSave(const std::string& dir) {
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (name.find(".tmp.") != std::string::npos || name.find(".journal") != std::string::npos) return true;
  }
  return false;
}

// One step of play: every record changed (the offline one through the time it is stamped with),
// a few frames, the records as they are then, the time, and the pause that saves exactly that.
// Consecutive saves differ in all five files, so a mix of two would show.
const std::pair<const char*, const char*> kChanged[] = {{"ModelMoney._money", "ModelMoney"},
                                                       {"ModelPrestige._fearProduced", "ModelPrestige"},
                                                       {"ModelUpgrades._brakeLevel", "ModelUpgrades"},
                                                       {"ModelStuff._lifeTimeDistance", "ModelStuff"}};
constexpr std::size_t kFirstGet = std::size(kChanged) + 2;
constexpr std::size_t kClockAnswer = kFirstGet + std::size(kRecords);
constexpr std::size_t kCommandsPerStep = kClockAnswer + 2;

std::string StepCommands(int value) {
  std::string lines;
  for (const auto& [path, record] : kChanged) lines += json{{"cmd", "set"}, {"path", path}, {"value", value}}.dump() + "\n";
  lines += R"({"cmd":"clock","advance":3600})" "\n";
  lines += R"({"cmd":"frames","n":2})" "\n";
  for (const char* record : kRecords) lines += json{{"cmd", "get"}, {"path", record}}.dump() + "\n";
  lines += R"({"cmd":"clock"})" "\n";
  lines += R"({"cmd":"app","event":"pause"})" "\n";
  return lines;
}

// What the step's pause saves, from its answers; nullopt unless all of them arrived.
std::optional<json> StateOfStep(const std::vector<json>& answers, std::size_t first) {
  if (answers.size() < first + kCommandsPerStep - 1) return std::nullopt;
  json state = json::object();
  for (std::size_t r = 0; r < std::size(kRecords); ++r) state[kRecords[r]] = answers[first + kFirstGet + r]["value"];
  state["ModelOffline"]["_dateTime"] = answers[first + kClockAnswer]["value"];
  return state;
}

TEST(KillDuringSave, EveryKillLeavesOneWholeSaveThatTheNextStartReads) {
  TempFolder folder;
  const std::string dir = folder.path();
  std::mt19937 random(20261218);
  const int rounds = static_cast<int>(Rounds("LONGHAUL_KILL_ROUNDS", 200));
  constexpr int kSteps = 6;
  int midSave = 0, newer = 0;
  json saved;  // the whole save on disk, null before the first

  for (int round = 0; round < rounds; ++round) {
    ChildProcess game({LONGHAUL_CONSOLE_BINARY, "--data-dir", dir, "--seed", std::to_string(round), "--clock",
                       "2026-12-18 08:15:20Z"});
    // The start reads the save the last kill left.
    std::string script = R"({"cmd":"log"})" "\n";
    for (int step = 0; step < kSteps; ++step) script += StepCommands(round * kSteps + step + 1);
    ASSERT_TRUE(game.Write(script));
    const auto log = game.ReadLine();
    ASSERT_TRUE(log) << "round " << round << ": no answer to the first command; " << game.ReadAllErrors();
    EXPECT_EQ(log->find("File Not found in directory"), std::string::npos) << "round " << round << ": " << *log;

    // Kill somewhere in the pause of a random step: right after the answer before it, plus a
    // random part of a few milliseconds, about what a save takes.
    const int killStep = std::uniform_int_distribution<int>(0, kSteps - 1)(random);
    const auto delay = std::chrono::microseconds(std::uniform_int_distribution<int>(0, 15000)(random));
    std::vector<json> answers;
    const std::size_t before = static_cast<std::size_t>(killStep) * kCommandsPerStep + kCommandsPerStep - 1;
    while (answers.size() < before) {
      const auto line = game.ReadLine();
      ASSERT_TRUE(line) << "round " << round << ": the game stopped answering";
      answers.push_back(json::parse(*line));
    }
    std::this_thread::sleep_for(delay);
    game.Kill(SIGKILL);
    const int status = game.Wait();
    for (const std::string& line : game.RemainingLines()) answers.push_back(json::parse(line));
    if (!(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)) {
      ADD_FAILURE() << "round " << round << ": the game ended by itself: " << game.ReadAllErrors();
      break;
    }

    // The last pause that answered was saved whole; the one after it may have been too.
    std::optional<json> acked, inFlight;
    for (int step = 0; step < kSteps; ++step) {
      const std::size_t first = static_cast<std::size_t>(step) * kCommandsPerStep;
      const auto state = StateOfStep(answers, first);
      if (!state) break;
      if (answers.size() >= first + kCommandsPerStep) {
        ASSERT_EQ(answers[first + kCommandsPerStep - 1]["ok"], true) << answers[first + kCommandsPerStep - 1];
        acked = state;
      } else {
        inFlight = state;
      }
    }
    if (acked) saved = *acked;

    if (MidSave(dir)) ++midSave;
    const Finished check = RunToEnd({LONGHAUL_SAVE_TOOL, "check", dir});
    ASSERT_EQ(check.exitCode, 0) << "round " << round << ":\n" << check.out << check.err;
    const json onDisk = SavedState(dir);
    if (onDisk == saved) continue;
    if (inFlight && onDisk == *inFlight) {
      ++newer;
      saved = onDisk;
      continue;
    }
    FAIL() << "round " << round << ": the folder holds neither the save before the kill nor the one being written\n"
           << "on disk: " << onDisk.dump() << "\nbefore: " << saved.dump()
           << "\nbeing written: " << (inFlight ? inFlight->dump() : "none");
  }
  std::cout << rounds << " kills, " << midSave << " in the middle of a save, " << newer
            << " kept the save being written\n";
  // The last start after the last kill reads the save cleanly too.
  const Finished last = RunToEnd({LONGHAUL_CONSOLE_BINARY, "--data-dir", dir, "--clock", "2026-12-18 08:15:20Z"},
                                 R"({"cmd":"log"})" "\n");
  EXPECT_EQ(last.out.find("File Not found in directory"), std::string::npos) << last.out;
}

// Hidden folders of the restore points: one being written, or one being deleted.
std::vector<std::string> Leftovers(const std::string& backups) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(backups, ec))
    if (e.path().filename().string().front() == '.') names.push_back(e.path().filename().string());
  return names;
}

// Imports one after the other, each of which keeps a point and prunes the oldest, all in one
// second of the clock, killed at random moments: the list never shows a point that is not
// whole, and the next start clears what the kill left half done.
TEST(KillDuringSave, EveryKillWhileRestorePointsAreKeptLeavesOnlyWholePointsAndTheNextStartClearsTheRest) {
  TempFolder folder;
  const std::string dir = folder.path() + "/data", state = folder.path() + "/state", backups = state + "/backups";
  const std::vector<std::string> console = {LONGHAUL_CONSOLE_BINARY, "--data-dir", dir, "--state-dir", state,
                                            "--clock", "2026-12-18 08:15:20Z"};
  const Finished exported = RunToEnd(console, R"({"cmd":"export_text"})" "\n");
  const json text = json::parse(exported.out.substr(0, exported.out.find('\n')));
  ASSERT_EQ(text["ok"], true) << exported.out << exported.err;
  const std::string import = json{{"cmd", "import_text"}, {"text", text["value"]}}.dump() + "\n";

  std::mt19937 random(20261225);
  const int rounds = std::max(1, static_cast<int>(Rounds("LONGHAUL_KILL_ROUNDS", 200)) / 5);
  constexpr int kImports = 6;
  int leftBehind = 0;
  for (int round = 0; round < rounds; ++round) {
    ChildProcess game(console);
    // The start is over once the first answer comes, and the imports follow only then.
    ASSERT_TRUE(game.Write(R"({"cmd":"log"})" "\n"));
    ASSERT_TRUE(game.ReadLine()) << "round " << round << ": " << game.ReadAllErrors();
    EXPECT_TRUE(Leftovers(backups).empty()) << "round " << round << ": the start left " << Leftovers(backups).front();
    const Finished started = RunToEnd({LONGHAUL_SAVE_TOOL, "--state-dir", state, "backups"});
    EXPECT_LE(std::count(started.out.begin(), started.out.end(), '\n'), 10) << "round " << round << ":\n" << started.out;
    std::string script;
    for (int i = 0; i < kImports; ++i) script += import;
    ASSERT_TRUE(game.Write(script));

    const int answered = std::uniform_int_distribution<int>(0, kImports - 1)(random);
    for (int i = 0; i < answered; ++i) ASSERT_TRUE(game.ReadLine()) << "round " << round;
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 8000)(random)));
    game.Kill(SIGKILL);
    game.Wait();
    if (!Leftovers(backups).empty()) ++leftBehind;

    const Finished listed = RunToEnd({LONGHAUL_SAVE_TOOL, "--state-dir", state, "backups"});
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    EXPECT_EQ(listed.out.find("unreadable"), std::string::npos) << "round " << round << ":\n" << listed.out;
    // A kill after a point arrived and before the oldest went leaves eleven, all whole; the
    // next start drops the extra one (checked at the top of the round).
    EXPECT_LE(std::count(listed.out.begin(), listed.out.end(), '\n'), 11) << listed.out;
  }
  std::cout << rounds << " kills while restore points were kept, " << leftBehind
            << " left a point half written or half deleted for the next start\n";
  RunToEnd(console, R"({"cmd":"log"})" "\n");
  EXPECT_TRUE(Leftovers(backups).empty());
}

// The same, killed after each step of a save in turn rather than at random moments: a save
// process of its own is stopped right after its n-th change to the disk, for every n.
class KillPoints : public ::testing::Test {
 protected:
  KillPoints() : engine_(std::make_unique<engine::FakeClock>(engine::UtcTime{})) {
    services::StorageService::ClearForNewSession();
    engine_.application().persistentDataPath = folder_.path();
    services::DataController::Load();
  }
  ~KillPoints() override {
    services::AtomicFile::SetStepHook(nullptr);
    services::StorageService::ClearForNewSession();
  }

  // Every record changes with n, so a mix of two saves would show.
  static void SetState(double n) {
    services::StorageService::Money()->SetMoney(n);
    services::StorageService::Prestige()->SetPrestigeMult(n);
    services::StorageService::Offline()->SetFuelDistance(n);
    services::StorageService::Upgrades()->SetBrakeLevel(n);
    services::StorageService::Stuff()->SetResearchPoints(n);
  }
  static std::vector<double> State() {
    return {services::StorageService::Money()->Money(), services::StorageService::Prestige()->PrestigeMult(),
            services::StorageService::Offline()->FuelDistance(), services::StorageService::Upgrades()->BrakeLevel(),
            services::StorageService::Stuff()->ResearchPoints()};
  }

  static inline std::vector<std::string> steps;
  static inline std::size_t killAfter = 0;

  testing::TempFolder folder_;
  engine::Engine engine_;
};

TEST_F(KillPoints, TheSaveWritesEverythingBeforeItFlushesAndRenamesOnlyAfterTheFolderIsFlushed) {
  SetState(1);
  ASSERT_TRUE(services::DataController::Save());
  steps.clear();
  services::AtomicFile::SetStepHook([](std::string_view step) { steps.emplace_back(step); });
  ASSERT_TRUE(services::DataController::Save());
  services::AtomicFile::SetStepHook(nullptr);

  const auto first = [&](std::string_view prefix) {
    return std::find_if(steps.begin(), steps.end(), [&](const std::string& s) { return s.starts_with(prefix); });
  };
  const auto count = [&](std::string_view prefix) {
    return std::count_if(steps.begin(), steps.end(), [&](const std::string& s) { return s.starts_with(prefix); });
  };
  // Five temporaries, the manifest's and the journal written, flushed with the journal last, the
  // folder, six renames (the manifest last), the folder again, and the journal removed without a
  // flush after it.
  ASSERT_EQ(steps.size(), 7 + 7 + 1 + 6 + 1 + 1u) << ::testing::PrintToString(steps);
  EXPECT_EQ(count("write "), 7);
  EXPECT_EQ(count("flush userData"), 7);
  EXPECT_EQ(count("rename "), 6);
  EXPECT_EQ(count("flush the folder"), 2);
  EXPECT_LT(first("write userData.journal"), first("flush "));
  EXPECT_EQ(steps[13], "flush userData.journal");
  EXPECT_EQ(steps[14], "flush the folder");
  EXPECT_EQ(first("rename "), steps.begin() + 15);
  EXPECT_EQ(steps[20], "rename userData.manifest");
  EXPECT_EQ(steps[21], "flush the folder");
  EXPECT_EQ(steps.back(), "remove userData.journal");
}

TEST_F(KillPoints, AKillAfterAnyStepLeavesTheOldSaveOrTheNewOneAndTheNextStartReadsItCleanly) {
  int newer = 0;
  for (killAfter = 1;; ++killAfter) {
    SetState(1);
    ASSERT_TRUE(services::DataController::Save());
    SetState(2);
    std::cout.flush();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      services::AtomicFile::SetStepHook([](std::string_view) {
        if (--killAfter == 0) ::kill(::getpid(), SIGKILL);
      });
      services::DataController::Save();
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Past the last step the save finishes: every kill point has been tried.
    if (WIFEXITED(status)) {
      EXPECT_EQ(WEXITSTATUS(status), 0);
      EXPECT_GT(killAfter, 19u);
      break;
    }
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << killAfter;

    services::StorageService::ClearForNewSession();
    engine_.log().TakeNew();
    services::DataController::Load();
    for (const std::string& line : engine_.log().TakeNew())
      EXPECT_EQ(line.find("File Not found in directory"), std::string::npos) << killAfter << ": " << line;
    const std::vector<double> state = State();
    if (state == std::vector<double>(5, 2.0)) ++newer;
    else EXPECT_EQ(state, std::vector<double>(5, 1.0)) << "after step " << killAfter;
    EXPECT_EQ(testing::Names(folder_.path()), testing::kFiveFilesAndFolder) << killAfter;
  }
  // From the flushed journal on, the save being written is the one that survives.
  EXPECT_GE(newer, 7);
}

}  // namespace
}  // namespace longhaul::testing
