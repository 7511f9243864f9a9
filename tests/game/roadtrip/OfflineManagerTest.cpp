/*
 * Checks what a scene does in its first frame about the time since it was last left. The seconds
 * away, limited to 604800 (seven days), times the saved speed give a distance, which the fuel
 * range cuts short; that distance then feeds the money, the fuel, the route goals and the greeting
 * window. Tests either save in one session and reopen the same folder in a second, or write the
 * stored moment and records straight into a new scene. Both ways the clock and records must be in
 * place before the first frame, because the pass runs there.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/core/NumberFormat.h"
#include "game/roadtrip/CarManager.h"
#include "game/roadtrip/OfflineManager.h"
#include "game/roadtrip/RouteManager.h"
#include "tests/support/SceneQueries.h"

namespace longhaul::testing::road {
namespace {

// Builds the greeting exactly as the window shows it, with distance and money both rounded to
// whole numbers.
std::string WindowText(double metres, double money) {
  return "While you were offline you drove\n<size=100>" + core::FormatFixed(metres, 0) +
         "</size>m\nand earned\n<size=100>$</size><size=100>" + core::FormatFixed(money, 0) + "</size>";
}

// Compares whole lines, so looking for "100" or "0" cannot be satisfied by a longer line that
// merely contains those digits.
bool Logged(const std::vector<std::string>& log, const std::string& line) {
  return std::find(log.begin(), log.end(), line) != log.end();
}

TEST(Offline, TheCarDrivesOnWhileTheGameIsClosed) {
  TempFolder folder;
  SceneSession::Options options;
  options.dataDir = folder.path();
  {
    // The inner block ends this session before the next one opens the same folder.
    SceneSession before(options);
    before.Set("ModelMoney._speed", 20);
    before.Set("ModelOffline._fuelDistance", 5000);
    // 300 m towards the next payment plus the 2000 m driven make 2300 m: two full kilometres pay
    // 12 each, which gives 24, and 300 m remain.
    before.Set("ModelMoney._moneyDistance", 300);
    before.Quit();
  }
  SceneSession after(options);
  // Must come before the first frame; moved after it, the pass would find no time gone by.
  after.ClockAdvance(100);
  after.Frames(1, 0);  // the start round runs the offline pass; no time passes on the road
  EXPECT_EQ(GetDouble(after, "ModelMoney._distance"), 2000.0);
  EXPECT_EQ(GetDouble(after, "ModelMoney._money"), 24.0);
  EXPECT_EQ(GetDouble(after, "ModelMoney._moneyDistance"), 300.0);
  const float fuelPerM = roadtrip::CarManager::instance->fuelPerM;
  // Worked out in float from the starting 10 litres so that it can be compared exactly with the
  // stored float.
  EXPECT_EQ(GetFloat(after, "ModelMoney._fuel"), 10.0f - 20.0f * 100.0f * fuelPerM);
  EXPECT_EQ(GetFloat(after, "ModelMoney._speed"), 20.0f) << "the fuel lasted, so the car drives on";
  EXPECT_TRUE(Active(after, "OfflineManager.offlineMenu"));
  EXPECT_EQ(after.Text("OfflineManager.offlineText"), WindowText(2000, 24));
  // 2000 m pass the first leg and carry the rest into the second; the name shown at start is
  // the goal after the absence.
  const auto& goals = roadtrip::RouteManager::instance->Goals;
  EXPECT_EQ(after.Get("ModelMoney._currentGoal"), 1);
  // The first leg is 900 m, so 1100 m carry over into the second.
  EXPECT_EQ(GetDouble(after, "ModelMoney._goalDistance"), 2000 - goals.at(0).distance);
  EXPECT_EQ(after.Text("RouteManager.GoalNameText"), goals.at(1).name);
  EXPECT_TRUE(Logged(after.Log(), "100"));

  after.Click("OfflineManager.HideOfflineMenu");
  after.Frames(1, 0);
  EXPECT_FALSE(Active(after, "OfflineManager.offlineMenu"));
}

// The cases below store the moment of leaving directly, before the scene's first frame.
struct Absence {
  const char* name;
  std::string left;  // stored timestamp; the fake clock reads 2026-12-18 08:15:20Z
  float speed;
  // How many metres the fuel lasts. The car drives the smaller of this and speed times seconds.
  double fuelDistance;
  double moneyDistance;
  int currentGoal;
  double goalDistance;
  // expected
  std::string secondsLine;
  // Metres added to a total that starts at 0, so it is compared with the whole distance record.
  double driven;
  double money;
  double moneyDistanceAfter;
  int goalAfter;
  double goalDistanceAfter;
  // True just when the fuel range is shorter than the way. Fuel that is exactly enough leaves the
  // car rolling.
  bool stopped;
};

TEST(Offline, Absences) {
  // 08:13:40 to the clock's 08:15:20 is 100 s. In "tank runs dry" 20 m/s would make 2000 m but the
  // fuel ends at 1500; with the 300 m already counted that is 1800 m, so 12 money and 800 m left.
  // In "ten days away" 864000 s are cut to 604800, and 604 full kilometres pay 7248. In "goal
  // reached exactly" 900 m equal the first leg and already move on to goal 1. A stored moment
  // later than the clock counts as 0 s.
  const Absence cases[] = {
      {"saved at rest", "2026-12-18 08:13:40Z", 0, 5000, 300, 3, 50, "100", 0, 0, 300, 3, 50, false},
      {"tank runs dry", "2026-12-18 08:13:40Z", 20, 1500, 300, 10, 0, "100", 1500, 12, 800, 10, 1500, true},
      {"fuel exactly enough", "2026-12-18 08:13:40Z", 20, 2000, 0, 10, 0, "100", 2000, 24, 0, 10, 2000, false},
      {"goal reached exactly", "2026-12-18 08:13:40Z", 9, 1e6, 0, 0, 0, "100", 900, 0, 900, 1, 0, false},
      {"ten days away", "2026-12-08 08:15:20Z", 1, 1e9, 0, 30, 0, "604800", 604800, 7248, 800, 33, 64800,
       false},
      {"decades away", "1901-01-01 00:00:00Z", 1, 1e9, 0, 30, 0, "604800", 604800, 7248, 800, 33, 64800,
       false},
      {"clock set back", "2027-01-01 00:00:00Z", 20, 5000, 300, 3, 50, "0", 0, 0, 300, 3, 50, false},
      // Real dates beyond what the clock can hold count from the nearest end of its span.
      {"before the clock's span", "1600-01-01 00:00:00Z", 1, 1e9, 0, 30, 0, "604800", 604800, 7248, 800, 33,
       64800, false},
      {"after the clock's span", "9999-12-31 23:59:59Z", 20, 5000, 300, 3, 50, "0", 0, 0, 300, 3, 50, false},
  };
  for (const Absence& c : cases) {
    SceneSession s;
    s.Set("ModelOffline._dateTime", c.left);
    s.Set("ModelMoney._speed", c.speed);
    roadtrip::CarManager::instance->speed = c.speed;  // as the car copies a loaded speed on waking
    s.Set("ModelOffline._fuelDistance", c.fuelDistance);
    s.Set("ModelMoney._moneyDistance", c.moneyDistance);
    s.Set("ModelMoney._currentGoal", c.currentGoal);
    s.Set("ModelMoney._goalDistance", c.goalDistance);
    s.Frames(1, 0);
    // Kept in a local so that both searches look through the same lines.
    const auto log = s.Log();
    EXPECT_TRUE(Logged(log, c.secondsLine)) << c.name;
    EXPECT_TRUE(Logged(log, c.left)) << c.name;
    EXPECT_EQ(GetDouble(s, "ModelMoney._distance"), c.driven) << c.name;
    EXPECT_EQ(GetDouble(s, "ModelMoney._money"), c.money) << c.name;
    EXPECT_EQ(GetDouble(s, "ModelMoney._moneyDistance"), c.moneyDistanceAfter) << c.name;
    EXPECT_EQ(s.Get("ModelMoney._currentGoal"), c.goalAfter) << c.name;
    EXPECT_EQ(GetDouble(s, "ModelMoney._goalDistance"), c.goalDistanceAfter) << c.name;
    EXPECT_EQ(s.Text("OfflineManager.offlineText"), WindowText(c.driven, c.money)) << c.name;
    // Under the greeting: what to do first in a car that has never moved, where to refill after
    // a dry tank.
    const std::string hint = c.stopped ? roadtrip::OfflineManager::kRanDryHint
                             : c.driven == 0 ? roadtrip::OfflineManager::kNewGameHint
                                             : "";
    EXPECT_EQ(s.Text("OfflineManager.offlineHintText"), hint) << c.name;
    // Running dry must stop the car in both places: a live speed left at 20 would let it roll on
    // although the saved speed is 0.
    if (c.stopped) {
      EXPECT_EQ(GetFloat(s, "ModelMoney._speed"), 0.0f) << c.name;
      EXPECT_EQ(GetFloat(s, "ModelMoney._fuel"), 0.0f) << c.name;
      EXPECT_EQ(roadtrip::CarManager::instance->speed, 0.0f) << c.name;
    } else {
      EXPECT_EQ(GetFloat(s, "ModelMoney._speed"), c.speed) << c.name;
    }
  }
}

TEST(Offline, AnUnreadableTimestampCountsAsNoTimeAndTheRouteStillAdvances) {
  // The second text has the right shape but names a day that February does not have, so checking
  // the format alone would let it through.
  for (const char* stored : {"yesterday", "2026-02-30 10:00:00Z", ""}) {
    SceneSession s;
    s.Set("ModelOffline._dateTime", stored);
    s.Set("ModelMoney._speed", 20);
    s.Set("ModelOffline._fuelDistance", 5000);
    s.Frames(1, 0);
    const auto log = s.Log();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(),
                            [](const std::string& l) { return l.find("stored time could not be read") != std::string::npos; }))
        << stored;
    EXPECT_TRUE(Logged(log, "0")) << stored;
    // At 20 m/s any counted second would show here.
    EXPECT_EQ(GetDouble(s, "ModelMoney._distance"), 0.0) << stored;
    EXPECT_TRUE(roadtrip::OfflineManager::instance->updateCheck) << stored;
    // One metre past the first leg of 900. Reaching goal 1 shows that updateCheck was set although
    // the time could not be read; otherwise the route would stand still.
    s.Set("ModelMoney._goalDistance", 901);
    s.Frames(1, 0);
    EXPECT_EQ(s.Get("ModelMoney._currentGoal"), 1) << stored << ": the live goal check runs";
  }
  SceneSession none;
  // A missing moment, stored as null, must let the pass finish as well: the live check is on and
  // the window is open.
  none.Set("ModelOffline._dateTime", nullptr);
  none.Frames(1, 0);
  EXPECT_TRUE(roadtrip::OfflineManager::instance->updateCheck);
  EXPECT_TRUE(Active(none, "OfflineManager.offlineMenu"));
}

TEST(Offline, ADateBeyondTheClocksSpanIsReadAndTheLogSaysWhereItWasCountedFrom) {
  // The span is that of a signed 64-bit count of nanoseconds around 1970, about 292 years each
  // way. Each date is paired with the end nearest to it.
  const std::pair<const char*, const char*> cases[] = {{"1600-01-01 00:00:00Z", "1677-09-21 00:12:44Z"},
                                                       {"9999-12-31 23:59:59Z", "2262-04-11 23:47:16Z"}};
  for (const auto& [stored, nearest] : cases) {
    SceneSession s;
    s.Set("ModelOffline._dateTime", stored);
    s.Frames(1, 0);
    const auto log = s.Log();
    const std::string expected = std::string("Offline: timestamp \"") + stored +
                                 "\" lies outside the span the clock can hold, 1677-09-21 00:12:44Z to "
                                 "2262-04-11 23:47:16Z; counted from " + nearest;
    EXPECT_TRUE(Logged(log, expected)) << stored;
    // A valid date outside the span must not also be reported as unreadable; the two conditions
    // have separate messages.
    EXPECT_FALSE(std::any_of(log.begin(), log.end(),
                             [](const std::string& l) { return l.find("could not be read") != std::string::npos; }));
  }
}

TEST(Offline, ASpeedOrFuelRangeThatIsNoDistanceLeavesTheTankAsItWas) {
  // As a player reported it: the gas held, the speed set to NaN, a restart a minute later.
  TempFolder folder;
  SceneSession::Options options;
  options.dataDir = folder.path();
  float fuelBefore = 0;
  {
    SceneSession before(options);
    before.PointerDown("//GasPedal");
    before.Frames(30);
    // Passed as text because JSON has no number for NaN.
    before.Set("ModelMoney._speed", "NaN");
    before.Frames(30);
    fuelBefore = GetFloat(before, "ModelMoney._fuel");
    before.Quit();
  }
  // Guards the equality below: little of the starting 10 litres is used in these frames, and a
  // fuel value that had itself become NaN would fail here.
  ASSERT_GT(fuelBefore, 9.0f);
  SceneSession after(options);
  after.ClockAdvance(60);
  after.Frames(1, 0);
  EXPECT_EQ(GetFloat(after, "ModelMoney._fuel"), fuelBefore);
  EXPECT_EQ(GetFloat(after, "ModelMoney._speed"), 0.0f) << "the car stands until the gas is pressed";
  EXPECT_EQ(after.Text("OfflineManager.offlineText"), WindowText(0, 0));
  const auto log = after.Log();
  // A NaN stored in the file is a damaged value: the load starts the field from its default.
  EXPECT_TRUE(std::any_of(log.begin(), log.end(),
                          [](const std::string& l) { return l.find("ModelMoney held a damaged value (NaN) in _speed") != std::string::npos; }));

  struct Odd {
    const char* name;
    // A JSON value rather than a float, so that a row can hold a number or the text "Infinity".
    nlohmann::ordered_json speed;
    double fuelDistance;
    float fuel;
    double distance;
  };
  // After 100 s, -20 m/s would give -2000 m, which is no distance, so the fuel stays at 10 and the
  // total at 50. The endless speed is limited by the range instead: 50 + 5000 = 5050, with an
  // empty tank.
  const Odd odd[] = {{"negative speed", -20, 5000, 10, 50},
                     {"fuel range not a number", 20, std::nan(""), 10, 50},
                     {"negative fuel range", 20, -100, 10, 50},
                     // An endless speed is no NaN: the tank runs dry on the way, as for any fast car.
                     {"infinite speed", "Infinity", 5000, 0, 5050}};
  for (const Odd& c : odd) {
    SceneSession s;
    s.Set("ModelOffline._dateTime", "2026-12-18 08:13:40Z");
    s.Set("ModelMoney._speed", c.speed);
    s.Set("ModelOffline._fuelDistance", c.fuelDistance);
    // A start other than 0 shows that the total is kept, not reset, when nothing is driven.
    s.Set("ModelMoney._distance", 50);
    s.Frames(1, 0);
    EXPECT_EQ(GetFloat(s, "ModelMoney._fuel"), c.fuel) << c.name;
    EXPECT_EQ(GetDouble(s, "ModelMoney._distance"), c.distance) << c.name;
  }
}

TEST(Offline, ALongAbsencePassesManyGoalsAndCarriesEachOvershoot) {
  const float speeds[] = {20, 1e9f};  // the second passes the last leg about a billion times
  for (float speed : speeds) {
    SceneSession s;
    // More than 17 days before the clock, so both speeds run for the limit of 604800 s.
    s.Set("ModelOffline._dateTime", "2026-12-01 00:00:00Z");
    s.Set("ModelMoney._speed", speed);
    // Far beyond either distance, so the fuel never cuts the drive short.
    s.Set("ModelOffline._fuelDistance", 1e300);
    s.Frames(1, 0);
    const auto& goals = roadtrip::RouteManager::instance->Goals;
    // Multiplied in float and widened afterwards. For the second speed the result is about 6e14,
    // where neighbouring floats lie some 67 million metres apart, so a product in double could
    // land on another goal.
    double plus = static_cast<double>(speed * 604800.0f);
    long long goal = 0;
    const double last = goals.back().distance;
    // Walks the table once, taking each leg's length off the distance. Reaching a leg's end
    // exactly counts as passing it, and what is left carries into the next.
    for (; goal < static_cast<long long>(goals.size()) && plus >= goals[static_cast<std::size_t>(goal)].distance; ++goal)
      plus -= goals[static_cast<std::size_t>(goal)].distance;
    // Beyond the table the last leg repeats. Dividing replaces about a billion loop turns: with
    // 2.5 legs left, two goals are added and half a leg remains.
    if (plus >= last) {
      const double more = std::floor(plus / last);
      goal += static_cast<long long>(more);
      plus = std::fmod(plus, last);
    }
    EXPECT_EQ(s.Get("ModelMoney._currentGoal").get<long long>(), goal) << speed;
    // A tolerance is used because the many subtractions may round differently from the way the
    // game reaches its remainder.
    EXPECT_NEAR(GetDouble(s, "ModelMoney._goalDistance"), plus, 1e-3) << speed;
    EXPECT_GE(GetDouble(s, "ModelMoney._goalDistance"), 0.0) << speed;
    EXPECT_LT(GetDouble(s, "ModelMoney._goalDistance"), last) << speed;
    EXPECT_EQ(s.Text("RouteManager.GoalNameText"), goals.back().name) << speed;
  }
}

}  // namespace
}  // namespace longhaul::testing::road
