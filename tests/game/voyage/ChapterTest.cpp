/*
 * Checks how the chapter shown on screen follows the travelled distance: which row is current,
 * when it moves on and what the bar shows. The tests write model fields such as _bigGoal and
 * _distance, run frames of zero time so that the ship adds no distance of its own, and compare the
 * labels with the handler's own goalsList.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/core/Notation.h"
#include "game/voyage/GoalHandler.h"
#include "tests/game/voyage/VoyageRig.h"

namespace longhaul::testing::voyage {
namespace {

using longhaul::voyage::GoalHandler;

const GoalHandler& Goals(SceneSession& s) { return ComponentAt<GoalHandler>(s, "Voyage/Chapter"); }

// The expected texts come from the handler's table, so new chapter data does not break the tests;
// a wrong row or another number format does.
void ExpectShows(SceneSession& s, const GoalHandler::Goals& row) {
  EXPECT_EQ(s.Text("GoalHandler.missionName"), row.name);
  EXPECT_EQ(s.Text("GoalHandler.missionDesc"), row.description);
  EXPECT_EQ(s.Text("GoalHandler.distanceText"), core::Notation::NotationMethod(row.distance, "F0"));
}

TEST(Chapter, AVoyageStartsAtTheFirstChapterWithAnEmptyBar) {
  SceneSession s;
  s.Frames(1, 0);
  ExpectShows(s, Goals(s).goalsList.front());
  EXPECT_EQ(Fill(s, "GoalHandler.progressBar"), 0);
  // The bar measures the distance since the last change against the row's distance.
  s.Set("ModelStuff._goalDistance", Goals(s).goalsList.front().distance / 4);
  s.Frames(1, 0);
  EXPECT_EQ(Fill(s, "GoalHandler.progressBar"), 0.25f);
}

TEST(Chapter, AChapterEndsWhenTheDistanceReachesItAndTheNextShowsInTheSameFrame) {
  SceneSession s;
  s.Frames(1, 0);
  const auto& rows = Goals(s).goalsList;
  s.Set("ModelStuff._distance", rows[0].distance - 0.001);
  // A progress other than 0 is planted here, so that the 0 read after the change proves a reset.
  s.Set("ModelStuff._goalDistance", 1234);
  s.Frames(1, 0);
  EXPECT_EQ(s.Get("ModelStuff._bigGoal"), 0);
  s.Set("ModelStuff._distance", rows[0].distance);
  s.Frames(1, 0);
  EXPECT_EQ(s.Get("ModelStuff._bigGoal"), 1);
  EXPECT_EQ(GetDouble(s, "ModelStuff._goalDistance"), 0);
  EXPECT_EQ(Fill(s, "GoalHandler.progressBar"), 0);
  ExpectShows(s, rows[1]);
}

TEST(Chapter, ALongVoyageCatchesUpOneChapterAFrame) {
  SceneSession s;
  s.Frames(1, 0);
  const auto& rows = Goals(s).goalsList;
  s.Set("ModelStuff._distance", 2e9);
  int expected = 0;
  for (int frame = 0; frame < 8; ++frame) {
    // At most one step a frame: with 2e9 travelled the first five frames each pass a row, and the
    // last three stay at 5 because row 5 lies farther out.
    if (rows[static_cast<std::size_t>(expected)].distance <= 2e9) ++expected;
    s.Set("ModelStuff._goalDistance", 50);
    s.Frames(1, 0);
    EXPECT_EQ(s.Get("ModelStuff._bigGoal"), expected) << "frame " << frame;
  }
  EXPECT_EQ(expected, 5);
  ExpectShows(s, rows[5]);
}

TEST(Chapter, TheLastChapterIsTheLastAndItsBarShowsFullOnceItIsPassed) {
  SceneSession s;
  s.Frames(1, 0);
  const auto& rows = Goals(s).goalsList;
  const int last = static_cast<int>(rows.size()) - 1;
  s.Set("ModelStuff._bigGoal", last);
  s.Set("ModelStuff._distance", rows.back().distance * 10);
  s.Frames(5, 0);
  EXPECT_EQ(s.Get("ModelStuff._bigGoal"), last);
  // Nothing has set _goalDistance here, so the ratio alone would leave the bar empty; the passed
  // last chapter must fill it.
  EXPECT_EQ(Fill(s, "GoalHandler.progressBar"), 1);
  EXPECT_TRUE(Faults(s).empty());
}

TEST(Chapter, ASavedChapterOutsideTheTableIsTakenIntoIt) {
  struct Case {
    int saved;
    bool last;  // else the first
  };
  for (const Case c : {Case{500, true}, Case{-3, false}}) {
    SCOPED_TRACE(c.saved);
    SceneSession s;
    // Set before the first frame, the number acts like a loaded save: 500 ends at the last row, -3
    // at row 0.
    s.Set("ModelStuff._bigGoal", c.saved);
    s.Frames(1, 0);
    const auto& rows = Goals(s).goalsList;
    const int expected = c.last ? static_cast<int>(rows.size()) - 1 : 0;
    EXPECT_EQ(s.Get("ModelStuff._bigGoal"), expected);
    ExpectShows(s, rows[static_cast<std::size_t>(expected)]);
    EXPECT_TRUE(Faults(s).empty());
  }
}

}  // namespace
}  // namespace longhaul::testing::voyage
