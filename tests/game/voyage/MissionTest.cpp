/*
 * Checks the life of a mission: a draw picks its type and size, progress fills it, a claim starts
 * a reward of twenty seconds, and the reward's end picks the next one. The state lies in
 * ModelStuff fields, which the tests write directly to reach a stage quickly. Planned draws must
 * be installed before the frame that picks, and again after a reload, because they belong to the
 * component. Frames of zero time refresh the screen without moving any timer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/Image.h"
#include "game/core/NumberFormat.h"
#include "game/voyage/QuestHandler.h"
#include "tests/game/voyage/VoyageRig.h"

namespace longhaul::testing::voyage {
namespace {

using longhaul::voyage::QuestHandler;

QuestHandler& Quest(SceneSession& s) { return ComponentAt<QuestHandler>(s, "Voyage/Mission"); }

// The draws the missions will get, in order; a seed cannot choose them.
void Draws(SceneSession& s, std::deque<int> draws) {
  // The queue sits behind a shared_ptr so that the lambda, whose captures are const, can still pop
  // from it, and so that copies of the lambda would share one queue instead of each replaying the
  // draws.
  Quest(s).missionDraw = [queue = std::make_shared<std::deque<int>>(std::move(draws))] {
    // An unplanned pick throws instead of inventing a number. A test that passes an empty list
    // thereby states that no mission may be drawn at all.
    if (queue->empty()) throw std::logic_error("more mission draws than the test planned");
    const int r = queue->front();
    queue->pop_front();
    return r;
  };
}

engine::Color ColorOf(SceneSession& s, const std::string& address) {
  return ComponentAt<engine::Image>(s, address).color;
}

TEST(Mission, TheDrawSplitsFiftyThirtyFiveFifteenAndSizesFromTheStrengths) {
  struct Case {
    int draw, type;
    double amount;
    const char* text;
  };
  // The draws are the edges of each band: 0 to 49 is travel (50 values), 50 to 84 research (35)
  // and 85 to 99 fuel (15). An edge moved by one would change a type here.
  const Case cases[] = {
      {0, 0, 1000, "Travel 1000 kilometers."},        {49, 0, 1000, "Travel 1000 kilometers."},
      {50, 1, 600, "Collect 600 research points."},  {84, 1, 600, "Collect 600 research points."},
      {85, 2, 10, "Burn 10 fuel."},                  {99, 2, 10, "Burn 10 fuel."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.draw);
    SceneSession s;
    Draws(s, {c.draw});
    s.Frames(1, 0);
    EXPECT_EQ(s.Get("ModelStuff._missionType"), c.type);
    EXPECT_EQ(GetDouble(s, "ModelStuff._questAmount"), c.amount);
    EXPECT_EQ(GetDouble(s, "ModelStuff._questCurrent"), 0);
    EXPECT_EQ(s.Get("ModelStuff._missionActive"), true);
    EXPECT_EQ(s.Text("QuestHandler.missionText"), c.text);
    EXPECT_EQ(s.Text("QuestHandler.questGoalText"), core::FormatFixed(c.amount, 0));
    EXPECT_EQ(s.Text("QuestHandler.progressGoalText"), "0");
    EXPECT_EQ(s.Text("QuestHandler.percentageText"), "0.0%");
    EXPECT_FALSE(Interactable(s, "QuestHandler.thrustButton"));
  }
}

TEST(Mission, SizesFollowTheStrengthsAtThePick) {
  SceneSession s;
  s.Set("ModelStuff._engineBonus", 10.8);
  Draws(s, {10});
  s.Frames(1, 0);
  // The size is a hundred times the engine strength, 1080 here. The text shortens it to 1.08 K,
  // while the 1000 of an engine without upgrades is written out in full.
  EXPECT_EQ(GetDouble(s, "ModelStuff._questAmount"), 10.8 * 100);
  EXPECT_EQ(s.Text("QuestHandler.missionText"), "Travel 1.08<size=80%> K</size> kilometers.");

}

TEST(Mission, WithoutAnInjectedDrawTheSeededRandomNumbersChooseTheSameEachRun) {
  auto firstType = [] {
    SceneSession s;
    s.Frames(1, 0);
    return s.Get("ModelStuff._missionType");
  };
  const json type = firstType();
  // Two fresh scenes must agree with each other. The test does not fix which type the seed gives,
  // only that it is one of the three.
  EXPECT_EQ(firstType(), type);
  EXPECT_TRUE(type == 0 || type == 1 || type == 2) << type;
}

TEST(Mission, AMissionLoadedFromTheSaveKeepsItsTextAndIsNotReplaced) {
  SceneSession s;
  s.Set("ModelStuff._missionActive", true);
  s.Set("ModelStuff._missionType", 1);
  // 720 differs from the 600 that the starting strengths give, so a size worked out anew while
  // loading would show in the text.
  s.Set("ModelStuff._questAmount", 720);
  s.Set("ModelStuff._questCurrent", 30);
  Draws(s, {});
  s.Frames(1, 0);
  EXPECT_EQ(s.Text("QuestHandler.missionText"), "Collect 720 research points.");
  EXPECT_EQ(GetDouble(s, "ModelStuff._questCurrent"), 30);
}

TEST(Mission, CompletionClampsTheProgressAndEnablesTheClaim) {
  SceneSession s;
  Draws(s, {0});
  s.Frames(1, 0);
  // Shortly before the target the label rounds to 100 and the button stays off.
  s.Set("ModelStuff._questCurrent", 999.99);
  s.Frames(1, 0);
  // 999.99 of 1000 is 99.999%, which one decimal rounds to 100.0%. Completion therefore has to
  // compare the amounts and not the label.
  EXPECT_EQ(s.Text("QuestHandler.percentageText"), "100.0%");
  EXPECT_FALSE(Interactable(s, "QuestHandler.thrustButton"));
  EXPECT_EQ(Fill(s, "QuestHandler.thrustProgressBar"), 0);
  EXPECT_FALSE(Quest(s).isMissionComplete);
  // An overshoot is set back to exactly the target.
  s.Set("ModelStuff._questCurrent", 1500);
  s.Frames(1, 0);
  EXPECT_EQ(GetDouble(s, "ModelStuff._questCurrent"), 1000);
  EXPECT_TRUE(Interactable(s, "QuestHandler.thrustButton"));
  EXPECT_EQ(Fill(s, "QuestHandler.thrustProgressBar"), 1);
  EXPECT_EQ(Fill(s, "QuestHandler.progressBar"), 1);
  EXPECT_EQ(s.Text("QuestHandler.percentageText"), "100.0%");
  EXPECT_TRUE(Quest(s).isMissionComplete);
}

TEST(Mission, ATargetOfZeroShowsFullInsteadOfNotANumber) {
  SceneSession s;
  s.Set("ModelStuff._missionActive", true);
  s.Set("ModelStuff._missionType", 2);
  s.Set("ModelStuff._questAmount", 0);
  s.Frames(1, 0);
  // 0 of 0 would divide to NaN, which could reach both the label and the bar, so a target of zero
  // counts as reached.
  EXPECT_EQ(s.Text("QuestHandler.percentageText"), "100.0%");
  EXPECT_EQ(Fill(s, "QuestHandler.progressBar"), 1);
  // A normal target is untouched by the guard.
  s.Set("ModelStuff._questAmount", 8);
  s.Set("ModelStuff._questCurrent", 2);
  // A type 2 mission counts burned fuel; without thrust nothing is burned and the progress stays
  // at 2 of 8.
  SetThrust(s, 0);
  s.Frames(1, 0);
  EXPECT_EQ(s.Text("QuestHandler.percentageText"), "25.0%");
  EXPECT_EQ(Fill(s, "QuestHandler.progressBar"), 0.25f);
}

TEST(Mission, TheRewardRunsTwentySecondsAndItsEndPicksTheNextMissionInTheSameFrame) {
  SceneSession s;
  // The first draw gives the travel mission that is finished below, the second (60, in the
  // research band) the mission that follows the reward.
  Draws(s, {0, 60});
  s.Frames(1, 0);
  const QuestHandler& quest = Quest(s);
  s.Set("ModelStuff._questCurrent", 1000);
  SetThrust(s, 0);
  s.Frames(1, 0);
  s.Click("QuestHandler.CompleteMission");
  s.Frames(1, 0);
  EXPECT_EQ(GetDouble(s, "ModelStuff._questMult"), 3);
  EXPECT_EQ(s.Get("ModelStuff._rewardActive"), true);
  EXPECT_EQ(s.Get("ModelStuff._missionActive"), false);
  EXPECT_EQ(GetFloat(s, "ModelStuff._rewardTimer"), 20);
  // The thrust was set to 0 above, so the 1 read here comes from the claim, which pushes the
  // slider to full.
  EXPECT_EQ(SliderValue(s), 1);
  EXPECT_EQ(ColorOf(s, "QuestHandler.leftThruster"), quest.thrusterRewardColor);
  EXPECT_EQ(ColorOf(s, "QuestHandler.rightThruster"), quest.thrusterRewardColor);
  EXPECT_EQ(ColorOf(s, "QuestHandler.iconRewardQuest"), quest.QuestIconActive);
  EXPECT_EQ(Fill(s, "QuestHandler.thrustProgressBar"), 1);

  // The bar shows the time left, and research runs at the full rate whatever the thrust.
  const double rp = GetDouble(s, "ModelStuff._researchPoints");
  s.Frames(40, kDt);
  EXPECT_EQ(Fill(s, "QuestHandler.thrustProgressBar"), 0.5f);
  // The rate is 5 tripled to 15, so 40 frames add 150. At full thrust research would normally
  // stand still, so this also proves that the reward leaves the thrust out.
  EXPECT_EQ(GetDouble(s, "ModelStuff._researchPoints"), rp + 40 * (15 * kDt));
  EXPECT_EQ(s.Text("UIHandler.RpPerSecText"), "RP/s = 15");
  s.Frames(40, kDt);
  // Eighty quarter-second frames bring the timer to exactly 0, with no rounding since both numbers
  // are exact in binary. At 0 the reward still holds; it takes a value below 0 to end it.
  EXPECT_EQ(Fill(s, "QuestHandler.thrustProgressBar"), 0);
  EXPECT_EQ(GetDouble(s, "ModelStuff._questMult"), 3);
  EXPECT_EQ(s.Get("ModelStuff._rewardActive"), true);
  EXPECT_EQ(s.Text("QuestHandler.missionText"), "Travel 1000 kilometers.");

  s.Frames(1, kDt);  // the timer drops below 0: the reward ends
  EXPECT_EQ(GetDouble(s, "ModelStuff._questMult"), 1);
  EXPECT_EQ(s.Get("ModelStuff._rewardActive"), false);
  EXPECT_EQ(GetFloat(s, "ModelStuff._rewardTimer"), 0);
  EXPECT_EQ(ColorOf(s, "QuestHandler.leftThruster"), quest.thrusterUsualColor);
  EXPECT_EQ(ColorOf(s, "QuestHandler.iconRewardQuest"), quest.adIconInactive);
  EXPECT_EQ(s.Get("ModelStuff._missionActive"), true);
  EXPECT_EQ(s.Get("ModelStuff._missionType"), 1);
  EXPECT_EQ(s.Text("QuestHandler.missionText"), "Collect 600 research points.");
  // The new target and progress show from the next frame.
  EXPECT_EQ(s.Text("QuestHandler.questGoalText"), "1000");
  // The text changed with the pick, but the numbers are drawn earlier in the frame than the pick
  // happens, so they need one more frame.
  s.Frames(1, 0);
  EXPECT_EQ(s.Text("QuestHandler.questGoalText"), "600");
  EXPECT_FALSE(Interactable(s, "QuestHandler.thrustButton"));
}

TEST(Mission, ClaimingAgainDuringTheRewardRestartsItAtTwentySeconds) {
  SceneSession s;
  Draws(s, {85});
  s.Frames(1, 0);
  s.Set("ModelStuff._questCurrent", 10);
  s.Frames(1, 0);
  s.Click("QuestHandler.thrustButton");
  // 7.5 seconds pass and 12.5 are left. The second claim sets the timer to 20 instead of adding up
  // to 32.5, and the multiplier stays 3 instead of growing to 9.
  s.Frames(30, kDt);
  EXPECT_TRUE(Interactable(s, "QuestHandler.thrustButton"));  // the finished mission stays at its target
  s.Click("QuestHandler.thrustButton");
  s.Frames(1, 0);
  EXPECT_EQ(GetFloat(s, "ModelStuff._rewardTimer"), 20);
  EXPECT_EQ(GetDouble(s, "ModelStuff._questMult"), 3);
}

TEST(Mission, ARewardSavedMidWayRunsOutBeforeTheNextMissionIsPicked) {
  SceneSession s;
  Draws(s, {0});
  s.Frames(1, 0);
  s.Set("ModelStuff._questCurrent", 1000);
  s.Frames(1, 0);
  s.Click("QuestHandler.thrustButton");
  s.Frames(20, kDt);  // 15 seconds of the reward left
  s.Reload();         // saved by the old scene, loaded by the new one
  // Fetched only after the reload, because a reference taken earlier would point into the old
  // scene. The planned draws have to be installed again for the same reason.
  const QuestHandler& quest = Quest(s);
  Draws(s, {90});
  SetThrust(s, 0);
  s.Frames(1, 0);
  // No new mission while the reward runs; the reward shows its colours.
  EXPECT_EQ(s.Get("ModelStuff._missionActive"), false);
  EXPECT_EQ(s.Get("ModelStuff._missionType"), 0);
  EXPECT_EQ(GetDouble(s, "ModelStuff._questMult"), 3);
  EXPECT_EQ(ColorOf(s, "QuestHandler.leftThruster"), quest.thrusterRewardColor);
  EXPECT_EQ(ColorOf(s, "QuestHandler.rightThruster"), quest.thrusterRewardColor);
  EXPECT_EQ(ColorOf(s, "QuestHandler.iconRewardQuest"), quest.QuestIconActive);
  EXPECT_EQ(s.Text("QuestHandler.missionText"), "Travel 1000 kilometers.");
  // Five of the twenty seconds ran before the reload, so 15 / 20 is left: the timer itself is
  // saved and does not start again.
  EXPECT_EQ(Fill(s, "QuestHandler.thrustProgressBar"), 0.75f);
  // A control calling the picker obeys the same rule.
  Quest(s).MissionPickerButton();
  EXPECT_EQ(s.Get("ModelStuff._missionActive"), false);

  // Fifteen seconds bring the timer to exactly 0 with the reward still on; the next frame ends it
  // and uses the draw of 90, a fuel mission.
  s.Frames(60, kDt);
  EXPECT_EQ(s.Get("ModelStuff._rewardActive"), true);
  s.Frames(1, kDt);
  EXPECT_EQ(GetDouble(s, "ModelStuff._questMult"), 1);
  EXPECT_EQ(s.Get("ModelStuff._missionActive"), true);
  EXPECT_EQ(s.Get("ModelStuff._missionType"), 2);
  EXPECT_EQ(s.Text("QuestHandler.missionText"), "Burn 10 fuel.");
}

TEST(Mission, TheDiagnosticWritesItsLine) {
  SceneSession s;
  s.Frames(1, 0);
  s.Log();
  Quest(s).TestMethod();
  const auto log = s.Log();
  // The line may stand anywhere in the log, so other messages beside it do not matter.
  EXPECT_NE(std::find(log.begin(), log.end(), "i'm working"), log.end());
}

}  // namespace
}  // namespace longhaul::testing::voyage
