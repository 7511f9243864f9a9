// Long play through the console for scripts/soak (skipped unless LONGHAUL_SOAK_HOURS is set):
// every mode played for the hours asked, and after each game hour no exception in the log, no
// record holding NaN or an infinity, a bounded number of live objects and, once the first hour
// has settled, resident memory that grows by less than 1 MiB.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/reliability/ChildProcess.h"
#include "tests/support/SceneSession.h"

namespace longhaul::testing {
namespace {

using json = nlohmann::json;

long ResidentKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}

// Record field names that hold NaN or an infinity, which the console prints as these words. The
// time to the next route goal is infinite by rule while the car stands.
std::string NotFinite(const json& record, const std::string& name) {
  std::string bad;
  for (const auto& [field, value] : record.items()) {
    if (name == "ModelStuff" && field == "_timeToGoal" && value != "NaN") continue;
    const auto check = [&](const json& v) {
      if (v == "NaN" || v == "Infinity" || v == "-Infinity") bad += " " + name + "." + field + "=" + v.get<std::string>();
    };
    if (value.is_array()) {
      for (const json& v : value) check(v);
    } else {
      check(value);
    }
  }
  return bad;
}

TEST(Soak, HoursOfEveryModeKeepTheLogCleanTheRecordsFiniteAndTheMemoryFlat) {
  const char* hoursText = std::getenv("LONGHAUL_SOAK_HOURS");
  if (!hoursText) GTEST_SKIP() << "skipped: scripts/soak runs it with LONGHAUL_SOAK_HOURS";
  const long hours = std::max(2L, std::atol(hoursText));
  TempFolder data, state;
  ChildProcess console({LONGHAUL_CONSOLE_BINARY, "--data-dir", data.path(), "--state-dir", state.path(), "--seed", "7",
                        "--clock", "2026-12-18 08:15:20Z"});
  const auto ask = [&](const json& command) {
    EXPECT_TRUE(console.Write(command.dump() + "\n"));
    const auto line = console.ReadLine(std::chrono::minutes(5));
    if (!line) {
      ADD_FAILURE() << "no answer to " << command.dump() << "; " << console.ReadAllErrors();
      return json();
    }
    return json::parse(*line);
  };
  ask({{"cmd", "slider"}, {"path", "Voyage/ThrustSlider"}, {"value", 0.5}});
  long settled = -1, highest = 0;
  std::size_t mostObjects = 0, firstObjects = 0;
  for (long hour = 1; hour <= hours; ++hour) {
    for (int minute = 0; minute < 60; ++minute) {
      // The gas held most of the minute, a stop at the pump now and then, taps for the clicker.
      ask({{"cmd", "pointer_down"}, {"path", "//GasPedal"}, {"pointer", 1}});
      ask({{"cmd", "click"}, {"path", "Clicker/Finance/MoneyTap"}});
      ask({{"cmd", "click"}, {"path", "Clicker/Finance/LieTap"}});
      ask({{"cmd", "frames"}, {"n", 3000}});
      ask({{"cmd", "pointer_up"}, {"pointer", 1}});
      if (minute % 10 == 0) ask({{"cmd", "set"}, {"path", "ModelMoney._fuel"}, {"value", 10}});
      ask({{"cmd", "frames"}, {"n", 600}});
    }
    const json log = ask({{"cmd", "log"}})["value"];
    for (const json& line : log)
      if (line.get<std::string>().rfind("Exception", 0) == 0) ADD_FAILURE() << "hour " << hour << ": " << line;
    for (const char* record : {"ModelMoney", "ModelPrestige", "ModelOffline", "ModelUpgrades", "ModelStuff"}) {
      const std::string bad = NotFinite(ask({{"cmd", "get"}, {"path", record}})["value"], record);
      EXPECT_TRUE(bad.empty()) << "hour " << hour << ":" << bad;
    }
    const std::size_t objects = ask({{"cmd", "tree"}})["value"].size();
    if (hour == 1) firstObjects = objects;
    mostObjects = std::max(mostObjects, objects);
    const long rss = ResidentKiB(console.pid());
    if (hour == 1) settled = rss;
    highest = std::max(highest, rss);
    if (hour % 10 == 0 || hour == hours)
      std::cout << "hour " << hour << ": " << rss << " KiB resident, " << objects << " objects\n" << std::flush;
  }
  EXPECT_LT(highest - settled, 1024) << "resident memory grew from " << settled << " KiB after the first hour to "
                                     << highest << " KiB";
  // Roadside objects come and go; a few dozen more than at the first hour at most.
  EXPECT_LT(mostObjects, firstObjects + 50) << "live objects grew from " << firstObjects << " to " << mostObjects;
  console.CloseInput();
  console.RemainingLines();
  EXPECT_EQ(console.Wait(), 0);
}

}  // namespace
}  // namespace longhaul::testing
