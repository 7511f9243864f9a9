// The clock as players' machines have it: set back, set ahead, decades off, a stored time that
// cannot be read, and jumps while the game runs. The time away is never negative and never more
// than seven days, and the drive it pays for never takes anything away.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <optional>

#include "game/persistence/SaveFolder.h"
#include "tests/support/SceneQueries.h"

namespace longhaul::testing {
namespace {

constexpr const char* kLeft = "2026-12-18 08:15:20Z";

struct Trip {
  const char* name;
  std::function<void(SceneSession&)> duringPlay;  // after the car is up to speed, before the quit
  std::optional<std::string> storedTime;            // written into the folder while the game is closed
  std::string returnAt;
  long long expectedSeconds;
  const char* logPart = nullptr;  // a line that must say what happened
};

TEST(Clock, TimeAwayIsNeverNegativeNorMoreThanSevenDaysAndTheDriveOnlyAdds) {
  const auto nothing = [](SceneSession&) {};
  const Trip trips[] = {
      // Ten seconds of driving: the game was left at 08:15:30.
      {"back after 90 s", nothing, {}, "2026-12-18 08:17:00Z", 90},
      {"clock set back a day", nothing, {}, "2026-12-17 08:15:20Z", 0},
      {"back after ten days", nothing, {}, "2026-12-28 08:15:20Z", 604800},
      {"stored time in the future", nothing, std::string("2027-06-01 00:00:00Z"), "2026-12-18 08:17:00Z", 0},
      {"stored time decades old", nothing, std::string("1990-01-01 00:00:00Z"), "2026-12-18 08:17:00Z", 604800},
      {"stored time before the clock's span", nothing, std::string("1492-10-12 00:00:00Z"), "2026-12-18 08:17:00Z",
       604800, "lies outside the span the clock can hold"},
      {"stored time unreadable", nothing, std::string("last Tuesday"), "2026-12-18 08:17:00Z", 0, "could not be read"},
      {"clock jumps ten years ahead in play", [](SceneSession& s) { s.ClockAdvance(10 * 365 * 86400.0); s.Frames(30); },
       {}, "2026-12-18 08:17:00Z", 0},
      {"clock jumps back to 2000 in play",
       [](SceneSession& s) {
         s.Run({{"cmd", "clock"}, {"set", "2000-01-01 00:00:00Z"}});
         s.Frames(30);
       },
       {}, "2026-12-18 08:17:00Z", 604800},
  };
  for (const Trip& trip : trips) {
    TempFolder folder;
    SceneSession::Options options;
    options.dataDir = folder.path();
    options.clock = std::string(kLeft);
    double money = 0, distance = 0, goalDistance = 0;
    int goal = 0;
    {
      SceneSession before(options);
      before.PointerDown("//GasPedal");
      before.Frames(600);
      trip.duringPlay(before);
      money = GetDouble(before, "ModelMoney._money");
      goal = before.Get("ModelMoney._currentGoal").get<int>();
      goalDistance = GetDouble(before, "ModelMoney._goalDistance");
      distance = GetDouble(before, "ModelMoney._distance");
      before.Quit();
    }
    if (trip.storedTime) services::SaveFolder(folder.path()).Set("ModelOffline._dateTime", *trip.storedTime);

    options.clock = trip.returnAt;
    SceneSession after(options);
    after.Frames(1, 0);
    const auto log = after.Log();
    const auto seconds = std::find_if(log.begin(), log.end(), [](const std::string& l) {
      return !l.empty() && std::all_of(l.begin(), l.end(), [](unsigned char c) { return std::isdigit(c) || c == '-'; });
    });
    ASSERT_NE(seconds, log.end()) << trip.name;
    EXPECT_EQ(std::stoll(*seconds), trip.expectedSeconds) << trip.name;
    if (trip.logPart) {
      EXPECT_TRUE(std::any_of(log.begin(), log.end(), [&](const std::string& l) { return l.find(trip.logPart) != std::string::npos; }))
          << trip.name;
    }
    EXPECT_GE(GetDouble(after, "ModelMoney._money"), money) << trip.name;
    EXPECT_GE(GetDouble(after, "ModelMoney._distance"), distance) << trip.name;
    EXPECT_GE(GetFloat(after, "ModelMoney._fuel"), 0.0f) << trip.name;
    EXPECT_GE(after.Get("ModelMoney._currentGoal").get<int>(), goal) << trip.name;
    if (after.Get("ModelMoney._currentGoal").get<int>() == goal) {
      EXPECT_GE(GetDouble(after, "ModelMoney._goalDistance"), goalDistance) << trip.name;
    }
    if (trip.expectedSeconds == 0) {
      EXPECT_EQ(GetDouble(after, "ModelMoney._distance"), distance) << trip.name << ": no time away, no drive";
    } else {
      EXPECT_GT(GetDouble(after, "ModelMoney._distance"), distance) << trip.name;
    }
  }
}

}  // namespace
}  // namespace longhaul::testing
