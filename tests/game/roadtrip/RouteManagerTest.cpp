/*
 * Checks the time-to-goal text, the readouts and the passing of route goals. Apart from the text
 * conversion, which needs no scene, the tests write values straight into the records and run
 * frames of no time, so a changed number comes from the managers and not from driving. Started
 * supplies the scene for them, already past its first frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "game/core/NumberFormat.h"
#include "game/roadtrip/CarBalanceManager.h"
#include "game/roadtrip/DebugConsole.h"
#include "game/roadtrip/RouteManager.h"
#include "tests/support/SceneQueries.h"

namespace longhaul::testing::road {
namespace {

using roadtrip::CarBalanceManager;
using roadtrip::RouteGoal;
using roadtrip::RouteManager;

TEST(TimeToGoalText, DaysHoursMinutesSecondsOrDashes) {
  // The fields are days, hours, minutes and seconds, and fractions are cut off: 59.999 gives 59.
  // 3909 is 3600 + 5 * 60 + 9, so 01:05:09. 2678400 is exactly 31 days of 86400 s, the first value
  // shown as dashes; one second less is still written out.
  const std::string dashes = " -- : -- : -- : -- ";
  const struct {
    double seconds;
    std::string text;
  } cases[] = {
      {0, "00:00:00:00"},
      {59.999, "00:00:00:59"},
      {3909, "00:01:05:09"},
      {2678399, "30:23:59:59"},
      {2678400, dashes},
      {std::numeric_limits<double>::infinity(), dashes},
      {std::numeric_limits<double>::quiet_NaN(), dashes},
      {-1, dashes},
      {-std::numeric_limits<double>::infinity(), dashes},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CarBalanceManager::ConvertFromDoubleToDDHHMM(c.seconds), c.text) << c.seconds;
}

// Starts the scene first, so the offline pass of the first frame has run.
// With the debug panel's raw readouts.
SceneSession::Options Developer() {
  SceneSession::Options options;
  options.developerTools = true;
  return options;
}

struct Started : SceneSession {
  Started() : SceneSession(Developer()) {
    Frames(1, 0);
    Log();
  }
};

TEST(Route, ReadoutsShowTheRecords) {
  Started s;
  s.Set("ModelMoney._distance", 12345);
  s.Set("ModelMoney._money", 1500);
  s.Set("ModelMoney._currentGoal", 7);
  s.Set("ModelMoney._goalDistance", 1250);
  s.Frames(1, 0);
  // Pins the row that the remaining distance below rests on: 5000 - 1250 = 3750 metres, shown as
  // 3.8 KM.
  ASSERT_EQ(RouteManager::instance->Goals.at(7).distance, 5000);
  EXPECT_EQ(s.Text("CarBalanceManager.distanceText"), "12.3<size=70%>KM</size>");
  EXPECT_EQ(s.Text("CarBalanceManager.moneyText"), "$1.50<size=80%> K</size>");
  EXPECT_EQ(s.Text("CarBalanceManager.fuelText"), "10.0 L");
  EXPECT_EQ(s.Text("CarBalanceManager.distanceGoalText"), "1250.00");
  EXPECT_EQ(s.Text("RouteManager.GoalDistanceText"), "3.8<size=70%>KM</size>");
  EXPECT_EQ(s.Text("CarBalanceManager.timeText"), " -- : -- : -- : -- ") << "a standing car";
  s.Toggle("//DebugSwitch", true);  // the debug panel draws only while shown
  s.Frames(2, 0);
  EXPECT_EQ(s.Text("DebugConsole.goalDistance"), "1250");
  EXPECT_EQ(s.Text("DebugConsole.speed"), "0");
}

TEST(Route, ADebugPanelMissingALabelNamesIt) {
  Started s;
  engine::GameObject& bare = s.engine().scene()->CreateObject("BareDebug");
  auto& debug = bare.AddComponent<roadtrip::DebugConsole>();
  // Only this label is wired and speed stays unset, so the message has to name speed. The log may
  // hold other lines as well, hence the search.
  debug.goalDistance = &bare.AddComponent<engine::Text>();
  s.Frames(1, 0);
  const auto log = s.Log();
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& line) {
    return line.find("DebugConsole.speed is not wired") != std::string::npos;
  })) << "the field is named";
}

TEST(Route, AGoalIsPassedOnlyBeyondItsDistanceAndTheOvershootIsDropped) {
  Started s;
  const double first = 900;
  s.Set("ModelMoney._goalDistance", first);
  s.Frames(1, 0);
  ASSERT_EQ(RouteManager::instance->Goals.at(0).distance, first);
  EXPECT_EQ(s.Get("ModelMoney._currentGoal"), 0) << "equal is not yet past";
  s.Set("ModelMoney._goalDistance", first + 0.5);
  s.Frames(1, 0);
  EXPECT_EQ(s.Get("ModelMoney._currentGoal"), 1);
  EXPECT_EQ(GetDouble(s, "ModelMoney._goalDistance"), 0.0);
  EXPECT_EQ(s.Text("RouteManager.GoalNameText"), RouteManager::instance->Goals.at(1).name);
  // Far more than the next leg, yet the index moves by one and the rest is not carried over to
  // further goals.
  s.Set("ModelMoney._goalDistance", 1e9);
  s.Frames(1, 0);
  EXPECT_EQ(s.Get("ModelMoney._currentGoal"), 2) << "one goal a frame at most";
}

TEST(Route, PastTheLastGoalTheLastLegRepeatsAndNoIndexReadsOutsideTheTable) {
  Started s;
  const auto& goals = RouteManager::instance->Goals;
  ASSERT_GE(goals.size(), 40u);
  // Strictly rising, so two neighbouring rows with the same distance fail here as well.
  for (std::size_t i = 1; i < goals.size(); ++i) EXPECT_GT(goals[i].distance, goals[i - 1].distance);
  EXPECT_GE(goals.back().distance, 100000.0);
  const int last = static_cast<int>(goals.size()) - 1;

  // The index and the row are given apart because the index may leave the table while the row may
  // not: with 40 goals, passing number 39 stores 40 and the readouts still use row 39. The largest
  // int has to stay as it is, since adding 1 would overflow.
  const struct {
    int current;
    double progress;
    int expectedGoal;
    const RouteGoal* row;  // the row the readouts use afterwards
    const char* name;
  } cases[] = {
      {last, goals.back().distance + 1, last + 1, &goals.back(), "the last goal passed"},
      {last + 1, goals.back().distance + 1, last + 2, &goals.back(), "a repeated last leg passed"},
      {1000000, 10, 1000000, &goals.back(), "far past the end"},
      {std::numeric_limits<int>::max(), 1e12, std::numeric_limits<int>::max(), &goals.back(), "the largest index"},
      {-5, 10, -5, &goals.front(), "a negative index reads the first row"},
  };
  // All cases run in one scene. Each sets both the index and the progress, so none depends on what
  // the case before left behind.
  for (const auto& c : cases) {
    s.Set("ModelMoney._currentGoal", c.current);
    s.Set("ModelMoney._goalDistance", c.progress);
    s.Frames(1, 0);
    EXPECT_EQ(s.Get("ModelMoney._currentGoal"), c.expectedGoal) << c.name;
    // Only a case that passes a goal has a new name and a progress of 0 to check; in the others
    // the index stays where it was put.
    if (c.expectedGoal != c.current) {
      EXPECT_EQ(s.Text("RouteManager.GoalNameText"), c.row->name) << c.name;
      EXPECT_EQ(GetDouble(s, "ModelMoney._goalDistance"), 0.0) << c.name;
    }
    // The progress is read back and not taken from the case, because passing a goal sets it to 0:
    // after the first case the whole last leg is left.
    const double left = c.row->distance - GetDouble(s, "ModelMoney._goalDistance");
    EXPECT_EQ(s.Text("RouteManager.GoalDistanceText"), core::FormatFixed(left / 1000, 1) + "<size=70%>KM</size>")
        << c.name;
    // Read once per case, so that a logged failure is reported with the name of the case that
    // caused it.
    EXPECT_EQ(s.Log(), std::vector<std::string>{}) << c.name << ": nothing failed";
  }
}

}  // namespace
}  // namespace longhaul::testing::road
