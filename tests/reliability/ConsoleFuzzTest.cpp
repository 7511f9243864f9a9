// The console fed what a careless script or a hostile one sends: every line gets its answer, the
// process stays up, and a player's session works afterwards. And a thousand reloads leave the
// memory where it was.

#include <gtest/gtest.h>
#include <malloc.h>
#include <signal.h>
#include <sys/wait.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "host/GameHost.h"
#include "tests/reliability/ChildProcess.h"
#include "tests/reliability/Sanitizers.h"
#include "tests/reliability/Tmpfs.h"
#include "tests/support/SceneSession.h"

#ifdef LONGHAUL_ASAN
// From the sanitizer runtime; not every compiler ships the header that declares it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace longhaul::testing {
namespace {

using json = nlohmann::json;

// Random and malformed command lines from one seed, so a failure repeats.
class LineMaker {
 public:
  explicit LineMaker(std::uint64_t seed) : random_(seed) {}

  std::string Next() {
    switch (Pick(12)) {
      case 0: return Bytes(Pick(2) ? 40 : 400);
      case 1: return Truncated(Command());
      case 2: return Deep();
      default: return Command().dump(-1, ' ', false, json::error_handler_t::replace);
    }
  }

 private:
  std::size_t Pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }
  template <class T>
  const T& OneOf(const std::vector<T>& options) { return options[Pick(options.size())]; }

  // Any bytes but a newline, which would end the line; never only blanks, which get no answer.
  std::string Bytes(std::size_t most) {
    std::string s(1 + Pick(most), 'x');
    for (char& c : s) {
      c = static_cast<char>(Pick(256));
      if (c == '\n') c = '{';
    }
    s[0] = 'x';
    return s;
  }
  std::string Truncated(const json& command) {
    const std::string text = command.dump(-1, ' ', false, json::error_handler_t::replace);
    return text.substr(0, 1 + Pick(text.size() - 1));
  }
  std::string Deep() {
    const std::size_t depth = 20 + Pick(2000);
    return R"({"cmd":"set","path":"ModelMoney._money","value":)" + std::string(depth, '[') + std::string(depth, ']') + "}";
  }

  json Value() {
    switch (Pick(16)) {
      case 0: return nullptr;
      case 1: return Pick(2) == 0;
      case 2: return static_cast<std::int64_t>(random_()) ;
      case 3: return random_();  // above the signed range half the time
      case 4: return OneOf<double>({-1, 0, 0.5, 1e300, -1e300, 1e-320, 3.4028235e38, 1e39, 4294967296.0});
      case 5: return OneOf<std::string>({"NaN", "Infinity", "-Infinity", "", "nan", "1e999"});
      case 6: return std::string(Pick(2) ? 10 : 5000, 'z');
      case 7: return json::array({Value(), Value()});
      case 8: return json{{"a", Value()}};
      case 9: return OneOf<std::string>({"2026-12-18 08:15:20Z", "1600-01-01 00:00:00Z", "9999-12-31 23:59:59Z",
                                         "2262-04-11 23:47:16Z", "yesterday"});
      default: return static_cast<std::int64_t>(Pick(100)) - 10;
    }
  }
  std::string Path() {
    static const std::vector<std::string> paths = {
        "ModelMoney", "ModelMoney._money", "ModelMoney._speed", "ModelMoney._currentGoal", "ModelStuff._fuel",
        "ModelPrestige._level", "ModelOffline._dateTime", "ModelUpgrades._upgradeLevels", "ModelStuff",
        "//GasPedal", "//BrakePedal", "//Slider", "GarageManager.UpgradeMaxSpeed", "GarageManager.ShowGarage",
        "CarBalanceManager.moneyText", "OfflineManager.HideOfflineMenu", "Road/Pedals/GasPedal", "//", "/", "",
        "Nowhere.field", "ModelMoney.", ".", "//Ghost", "Road/../Road", std::string(3000, 'p')};
    return OneOf(paths);
  }
  json Command() {
    // Lifecycle events, reloads and saves touch the disk; they come now and then, not often.
    static const std::vector<std::string> everyday = {"frames", "get", "set", "text", "control", "click",
                                                     "pointer_down", "pointer_up", "toggle", "slider", "clock",
                                                     "seed", "ad", "log", "help", "settings", "nothing", ""};
    static const std::vector<std::string> rare = {"tree", "app", "reload", "export_text", "import_text", "backups",
                                                 "restore"};
    const std::string name = Pick(1000) == 0 ? OneOf(rare) : OneOf(everyday);
    json c{{"cmd", name}};
    if (Pick(8) == 0) c["cmd"] = Value();
    if (name == "frames") {
      // Counts the console runs are kept small; the rest are refused at once.
      c["n"] = Pick(3) == 0 ? Value() : json(Pick(4));
      if (Pick(2)) c["dt"] = Pick(2) ? Value() : json(OneOf<double>({0, 0.016666668, 1, 3600, 3601, -0.1}));
    } else if (name == "app") {
      // Every event but quit, after which the console would rightly stop reading.
      c["event"] = Pick(4) == 0 ? Value() : json(OneOf<std::string>({"pause", "resume", "focus_lost", "focus_gained", "fly"}));
    } else if (name == "clock") {
      c[Pick(2) ? "set" : "advance"] = Pick(2) ? Value() : json(OneOf<double>({1e10, -1e10, 1e19, 86400, -86400}));
    } else if (name == "import_text") {
      c["text"] = Pick(2) ? Value() : json("LH1:" + Bytes(50));
    } else {
      for (const char* key : {"path", "value", "pointer", "next", "name", "notation"})
        if (Pick(3) == 0) c[key] = std::string(key) == "path" && Pick(2) ? json(Path()) : Value();
    }
    return c;
  }

  std::mt19937_64 random_;
};

TEST(ConsoleFuzz, EveryLineIsAnsweredTheProcessStaysUpAndAPlayerCanStillPlay) {
  TempFolder data, state;
  ChildProcess console({LONGHAUL_CONSOLE_BINARY, "--data-dir", data.path(), "--state-dir", state.path(), "--seed", "3",
                        "--clock", "2026-12-18 08:15:20Z"});
  LineMaker maker(20261218);
  const auto total = static_cast<std::size_t>(Rounds("LONGHAUL_FUZZ_LINES", 100000));
  std::size_t sent = 0, refused = 0;
  // In batches small enough for the pipe, each read back in full before the next goes.
  while (sent < total) {
    std::string batch;
    std::size_t lines = 0;
    while (sent + lines < total && lines < 200 && batch.size() < 32000) {
      batch += maker.Next() + "\n";
      ++lines;
    }
    // Now and then a line far longer than any command.
    if (sent % 20000 == 0) {
      batch += std::string(3 << 20, 'L') + "\n";
      ++lines;
    }
    ASSERT_TRUE(console.Write(batch)) << "the console stopped reading after " << sent << " lines: " << console.ReadAllErrors();
    for (std::size_t i = 0; i < lines; ++i) {
      const auto answer = console.ReadLine(std::chrono::seconds(60));
      ASSERT_TRUE(answer) << "no answer to line " << sent + i << (console.timedOut() ? " in time" : "") << "; "
                          << console.ReadAllErrors();
      const json parsed = json::parse(*answer, nullptr, false);
      ASSERT_TRUE(parsed.is_object() && parsed.contains("ok")) << "line " << sent + i << " answered " << answer->substr(0, 300);
      if (parsed["ok"] == false) ++refused;
    }
    sent += lines;
  }
  EXPECT_GT(refused, total / 2) << "most of what was sent is malformed";

  // A player's session afterwards, in the same process, from a new game's save: whatever the
  // lines left open or changed, the game loads it and drives.
  TempFolder fresh;
  const Finished exported = RunToEnd({LONGHAUL_CONSOLE_BINARY, "--data-dir", fresh.path(), "--clock", "2026-12-18 09:00:00Z"},
                                     R"({"cmd":"export_text"})" "\n");
  const json newGame = json::parse(exported.out);
  ASSERT_EQ(newGame["ok"], true) << exported.out;
  const std::vector<json> session = {
      {{"cmd", "clock"}, {"set", "2026-12-18 09:00:00Z"}},
      {{"cmd", "import_text"}, {"text", newGame["value"]}},
      {{"cmd", "pointer_down"}, {"path", "//GasPedal"}, {"pointer", 99}},
      {{"cmd", "frames"}, {"n", 120}},
      {{"cmd", "get"}, {"path", "ModelMoney._speed"}},
      {{"cmd", "app"}, {"event", "pause"}},
  };
  json last;
  for (const json& command : session) {
    ASSERT_TRUE(console.Write(command.dump() + "\n"));
    const auto answer = console.ReadLine();
    ASSERT_TRUE(answer);
    last = json::parse(*answer);
    EXPECT_EQ(last["ok"], true) << command.dump() << " answered " << *answer;
    if (command["cmd"] == "get" && command["path"] == "ModelMoney._speed") {
      EXPECT_GT(last["value"].get<double>(), 0.0) << "the car drives";
    }
  }
  console.CloseInput();
  console.RemainingLines();
  const int status = console.Wait();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  const Finished check = RunToEnd({LONGHAUL_SAVE_TOOL, "check", data.path()});
  EXPECT_EQ(check.exitCode, 0) << check.out;
}

std::size_t AllocatedBytes() {
#ifdef LONGHAUL_ASAN
  return __sanitizer_get_current_allocated_bytes();
#else
  return mallinfo2().uordblks;
#endif
}

TEST(ConsoleFuzz, AThousandReloadsLeaveTheMemoryFlat) {
  // Each reload saves; on a tmpfs the saves need not wait for a disk.
  Tmpfs disk("16m");
  TempFolder plain;
  host::HostOptions options;
  options.dataDir = disk.mounted() ? disk.path() : plain.path();
  options.clockStart = "2026-12-18 08:15:20Z";
  host::GameHost game(options);
  const auto reloads = [&](int n) {
    for (int i = 0; i < n; ++i) {
      game.Reload();
      game.Frame(1.0f / 60.0f);
      game.TakeLog();
    }
  };
  // The log keeps its latest lines up to a bound; filled to it, it holds its size from here on.
  for (std::size_t i = 0; i < engine::Log::kKeptLines; ++i) game.engine().log().Write("filler line of a settled log");
  reloads(100);  // caches and the allocator settle
  const std::size_t before = AllocatedBytes();
  reloads(static_cast<int>(Rounds("LONGHAUL_RELOADS", 1000)));
  const std::size_t after = AllocatedBytes();
  // A leaked object per reload would be tens of kilobytes, a leaked scene megabytes.
  const long long grown = static_cast<long long>(after) - static_cast<long long>(before);
  EXPECT_LT(grown, 16 * 1024) << "memory grew by " << grown << " bytes over the reloads";
}

}  // namespace
}  // namespace longhaul::testing
