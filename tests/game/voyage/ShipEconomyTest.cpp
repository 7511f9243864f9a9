/*
 * Plays short scenes of the ship's economy and checks the books: travel, research, gathered
 * source, burned fuel, and the batches that turn source into fuel. A test sets fields of
 * ModelStuff and the thrust slider through the session, runs a counted number of frames, then
 * reads fields, labels and bars back. The usual frame is kDt, a quarter second that a float holds
 * exactly, so results are compared by equality instead of with a tolerance. Order matters: values
 * are set before the frames that use them, and a click is followed by a frame before its effect is
 * read.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/Button.h"
#include "engine/ParticleSystem.h"
#include "game/voyage/UIHandler.h"
#include "tests/game/voyage/VoyageRig.h"

namespace longhaul::testing::voyage {
namespace {

using longhaul::voyage::UIHandler;

// The figures fit these base rates: speed 0.95 * 10 * t + 0.5, research 5 * (1 - t), gathering 4 -
// 2 * t, burn 0.1 * t. At t = 0.5 that is 4.75 + 0.5 = 5.25, then 2.5, 3 and 0.05. So the ship
// drifts at 0.5 without thrust, and full thrust stops research but not gathering.
TEST(ShipEconomy, RatesAndTheirLabelsAtNoHalfAndFullThrust) {
  struct Case {
    double t;
    double speed, rp, source, burn;  // per second
    const char *speedText, *rpText, *sourceText, *burnText, *percent;
  };
  // The labels round: a drift of 0.5 reads 1 km/s, and a burn of 0.05 reads 0.1, the same text as
  // at full thrust. Labels alone could not tell those two burns apart, so the fields are checked
  // as well.
  const Case cases[] = {
      {0.0, 0.5, 5, 4, 0, "V = 1 km/s", "RP/s = 5.0", "4.0/s", "fuel/s = 0.0", "0%"},
      {0.5, 5.25, 2.5, 3, 0.05, "V = 5 km/s", "RP/s = 2.5", "3.0/s", "fuel/s = 0.1", "50%"},
      {1.0, 10, 0, 2, 0.1, "V = 10 km/s", "RP/s = 0.0", "2.0/s", "fuel/s = 0.1", "100%"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    // A new session per case makes the totals start again from 99 research points, 10 fuel and no
    // distance.
    SceneSession s;
    SetThrust(s, c.t);
    s.Frames(1, kDt);
    EXPECT_EQ(GetDouble(s, "ModelStuff._distance"), c.speed * kDt);
    EXPECT_EQ(GetDouble(s, "ModelStuff._goalDistance"), c.speed * kDt);
    EXPECT_EQ(GetDouble(s, "ModelStuff._lifeTimeDistance"), c.speed * kDt);
    EXPECT_EQ(GetDouble(s, "ModelStuff._researchPoints"), 99 + c.rp * kDt);
    EXPECT_EQ(GetDouble(s, "ModelStuff._source"), c.source * kDt);
    EXPECT_EQ(GetDouble(s, "ModelStuff._fuel"), 10 - c.burn * kDt);
    EXPECT_EQ(s.Text("UIHandler.speedText"), c.speedText);
    EXPECT_EQ(s.Text("UIHandler.RpPerSecText"), c.rpText);
    EXPECT_EQ(s.Text("UIHandler.sourcePerSecText"), c.sourceText);
    EXPECT_EQ(s.Text("UIHandler.LabGatherText"), c.sourceText);
    EXPECT_EQ(s.Text("UIHandler.fuelPerSecText"), c.burnText);
    EXPECT_EQ(s.Text("UIHandler.thrustPrcntgText"), c.percent);
    // The lab's rates do not depend on the thrust.
    EXPECT_EQ(s.Text("UIHandler.LabSpeedText"), "10 km/s");
    EXPECT_EQ(s.Text("UIHandler.LabRpText"), "5.0/s");
    EXPECT_EQ(s.Text("UIHandler.fuelPerTimeText"), "+1.0");
    EXPECT_EQ(s.Text("UIHandler.LabFuelText"), "+1.0");
    // The readouts show the values from before this frame's travel, research and burn.
    EXPECT_EQ(s.Text("UIHandler.distanceText"), "0");
    EXPECT_EQ(s.Text("UIHandler.rpText"), "99");
    EXPECT_EQ(s.Text("UIHandler.rpMenuText"), "99");
    EXPECT_EQ(s.Text("UIHandler.fuelText"), "10.0");
    EXPECT_TRUE(Faults(s).empty());
  }
}

TEST(ShipEconomy, ThrustShareOfResearchIsSinglePrecisionAndOfTheMissionDouble) {
  // At t = 0.1f the two brackets differ in their last bits: 1 - t rounded to a float, and
  // 1 - t with t widened.
  SceneSession s;
  s.Set("ModelStuff._missionActive", true);
  s.Set("ModelStuff._missionType", 1);
  // A goal of a billion keeps the mission far from its end, so the frame's gain of about 1.1 can
  // be read back as it is.
  s.Set("ModelStuff._questAmount", 1e9);
  SetThrust(s, 0.1);
  s.Frames(1, kDt);
  const float t = 0.1f;
  // If both brackets came out equal, the two checks below would pass in either precision, so the
  // test stops here instead of proving nothing.
  ASSERT_NE(static_cast<double>(1.0f - t), 1.0 - static_cast<double>(t));
  EXPECT_EQ(GetDouble(s, "ModelStuff._researchPoints"), 99 + 5 * static_cast<double>(1.0f - t) * kDt);
  EXPECT_EQ(GetDouble(s, "ModelStuff._questCurrent"), 5 * (1.0 - static_cast<double>(t)) * kDt);
  // The trail's speed and the flames' length follow the thrust in single precision.
  EXPECT_EQ(ComponentAt<engine::ParticleSystem>(s, "UIHandler.trailParticle").startSpeed, t * 7.0f + 2.0f);
  // Both have a floor: without thrust the flames keep a length of 1 and the trail a speed of 2,
  // and full thrust gives 3.5 and 9.
  EXPECT_EQ(engine::Resolve(*s.engine().scene(), "UIHandler.thrustersGroup").localScale.y, t * 2.5f + 1.0f);
}

// The collector is off in these, so only the batches move source and fuel.
SceneSession& NoGathering(SceneSession& s, double source) {
  // At zero thrust the collector would otherwise add 4 source a second, 20 during one batch; the
  // thrust is 0 so that no fuel is burned either.
  s.Set("ModelStuff._gatherBonus", 0);
  s.Set("ModelStuff._source", source);
  SetThrust(s, 0);
  return s;
}

TEST(ShipEconomy, ABatchStartsAtExactlyOneBatchOfSourceAndPaysFiveSecondsLater) {
  SceneSession s;
  NoGathering(s, 100);
  // A frame of no length starts the batch without using up its time, so the full five seconds
  // remain: 19 frames of 0.25 make 4.75, and the twentieth pays.
  s.Frames(1, 0);
  // Equality starts a batch, and the bar showed full before the batch took the source.
  EXPECT_EQ(Fill(s, "UIHandler.sourceProgressBar"), 1);
  EXPECT_EQ(GetDouble(s, "ModelStuff._source"), 0);
  EXPECT_TRUE(ComponentAt<UIHandler>(s, "Voyage/Ship").IsFuelConverting());
  s.Frames(19, kDt);
  EXPECT_EQ(GetDouble(s, "ModelStuff._fuel"), 10);
  float fill = 0;  // the bar grows in single precision, a fifth of the frame time each frame
  // Adding step by step repeats the rounding of the bar; 19 * 0.05 worked out at once could differ
  // in the last bits.
  for (int i = 0; i < 19; ++i) fill = fill + kDt * 0.2f;
  EXPECT_EQ(Fill(s, "UIHandler.fuelProgressBar"), fill);
  s.Frames(1, kDt);
  EXPECT_EQ(GetDouble(s, "ModelStuff._fuel"), 11);
  EXPECT_EQ(Fill(s, "UIHandler.fuelProgressBar"), 0);
  EXPECT_FALSE(ComponentAt<UIHandler>(s, "Voyage/Ship").IsFuelConverting());
  // Ten more seconds, two batch lengths: with the source at 0 no further batch may start.
  s.Frames(40, kDt);
  EXPECT_EQ(GetDouble(s, "ModelStuff._fuel"), 11);
}

TEST(ShipEconomy, OneBatchAtATimeWhileThreeWait) {
  SceneSession s;
  NoGathering(s, 300);
  // The frame that starts a batch also counts towards it: this one and the next 18 make 4.75
  // seconds.
  s.Frames(1, kDt);
  EXPECT_EQ(GetDouble(s, "ModelStuff._source"), 200);
  s.Frames(18, kDt);
  EXPECT_EQ(GetDouble(s, "ModelStuff._source"), 200);
  EXPECT_EQ(GetDouble(s, "ModelStuff._fuel"), 10);
  // Source over batch size is 200 / 100 = 2 here, so the bar has to be capped at 1.
  EXPECT_EQ(Fill(s, "UIHandler.sourceProgressBar"), 1);
  s.Frames(1, kDt);  // the first batch pays in the twentieth frame...
  EXPECT_EQ(GetDouble(s, "ModelStuff._fuel"), 11);
  EXPECT_EQ(GetDouble(s, "ModelStuff._source"), 200);
  s.Frames(1, kDt);  // ...and the next one starts a frame later
  EXPECT_EQ(GetDouble(s, "ModelStuff._source"), 100);
  EXPECT_EQ(Fill(s, "UIHandler.sourceProgressBar"), 1);
}

TEST(ShipEconomy, AFrameLongerThanTheBatchPaysOnce) {
  SceneSession s;
  NoGathering(s, 300);
  // Twelve seconds would cover two batches of five, but a frame pays for one at most: it takes 100
  // source, adds 1 fuel, and the 7 seconds left over buy nothing in that frame.
  s.Frames(1, 12);
  EXPECT_EQ(GetDouble(s, "ModelStuff._fuel"), 11);
  EXPECT_EQ(GetDouble(s, "ModelStuff._source"), 200);
  s.Frames(1, 12);
  EXPECT_EQ(GetDouble(s, "ModelStuff._fuel"), 12);
}

TEST(ShipEconomy, AtSixtyFramesASecondTheBatchPaysAfterTheFrameCountOfFloatArithmetic) {
  constexpr float dt = 0.016666668f;
  int frames = 0;
  // Three hundred rounded subtractions could leave a tiny rest above 0 and cost one more frame.
  // The loop repeats that arithmetic in float, and the literal 300 below pins down that no such
  // frame is needed.
  for (float timer = UIHandler::kBatchSeconds; timer > 0; ++frames) timer = timer - dt;
  EXPECT_EQ(frames, 300);
  SceneSession s;
  NoGathering(s, 100);
  s.Frames(frames - 1, dt);
  EXPECT_EQ(GetDouble(s, "ModelStuff._fuel"), 10);
  s.Frames(1, dt);
  EXPECT_EQ(GetDouble(s, "ModelStuff._fuel"), 11);
}

TEST(ShipEconomy, ADamagedBatchSizeShowsTheBarFullAndStartsNoBatch) {
  // Plain arithmetic would not do for these sizes: 40 is at least 0 and at least -50, so a batch
  // would start, and 40 / -50 = -0.8 would put the bar below 0 instead of at full.
  for (const double size : {0.0, -50.0}) {
    SCOPED_TRACE(size);
    SceneSession s;
    NoGathering(s, 40);
    s.Set("ModelStuff._sourceUsed", size);
    // Ten seconds give a wrongly started batch the time to pay and so to show in the fuel.
    s.Frames(40, kDt);
    EXPECT_EQ(Fill(s, "UIHandler.sourceProgressBar"), 1);
    EXPECT_EQ(GetDouble(s, "ModelStuff._source"), 40);
    EXPECT_EQ(GetDouble(s, "ModelStuff._fuel"), 10);
    EXPECT_FALSE(ComponentAt<UIHandler>(s, "Voyage/Ship").IsFuelConverting());
  }
}

TEST(ShipEconomy, ABatchUnderWayIsLostByAReload) {
  SceneSession s;
  NoGathering(s, 100);
  // The first frame takes the 100 source, and one second of the batch passes. The reload keeps the
  // source at 0 but brings no running timer back, so the 1 fuel is not paid even after twice the
  // batch's length.
  s.Frames(4, kDt);
  s.Reload();
  SetThrust(s, 0);  // the thrust is not saved
  s.Frames(40, kDt);
  EXPECT_EQ(GetDouble(s, "ModelStuff._source"), 0);
  EXPECT_EQ(GetDouble(s, "ModelStuff._fuel"), 10);
  EXPECT_EQ(Fill(s, "UIHandler.fuelProgressBar"), 0);
}

TEST(ShipEconomy, AnEmptyTankForcesTheThrustToZeroAfterTheFrameHasUsedIt) {
  SceneSession s;
  s.Set("ModelStuff._missionActive", true);
  s.Set("ModelStuff._missionType", 2);
  s.Set("ModelStuff._questAmount", 100);
  // Enough for one frame at full thrust, which burns 0.1 * 0.25 = 0.025, but not for two. The
  // second finds 0.005, and the tank stops at 0 instead of going below it.
  s.Set("ModelStuff._fuel", 0.03);
  SetThrust(s, 1);
  s.Frames(1, kDt);  // 0.025 burned, 0.005 left: the mission counts it
  EXPECT_EQ(GetDouble(s, "ModelStuff._questCurrent"), 0.025);
  EXPECT_EQ(SliderValue(s), 1);
  s.Frames(1, kDt);  // runs dry: the mission does not count this frame
  EXPECT_EQ(GetDouble(s, "ModelStuff._fuel"), 0);
  EXPECT_EQ(GetDouble(s, "ModelStuff._questCurrent"), 0.025);
  EXPECT_EQ(SliderValue(s), 0);
  // An empty tank has a label of its own, a bare 0, where a ship with fuel and no thrust reads
  // fuel/s = 0.0.
  EXPECT_EQ(s.Text("UIHandler.fuelPerSecText"), "0");

  // Pushed up again with the tank empty: this frame travels at full thrust, then it is undone.
  const double before = GetDouble(s, "ModelStuff._distance");
  SetThrust(s, 1);
  s.Frames(1, kDt);
  EXPECT_EQ(GetDouble(s, "ModelStuff._distance"), before + 10 * kDt);
  EXPECT_EQ(s.Text("UIHandler.thrustPrcntgText"), "100%");
  EXPECT_EQ(SliderValue(s), 0);
  EXPECT_EQ(s.Text("UIHandler.fuelPerSecText"), "0");
  // Then the ship drifts and researches at the full rate.
  const double rp = GetDouble(s, "ModelStuff._researchPoints");
  const double far = GetDouble(s, "ModelStuff._distance");
  s.Frames(1, kDt);
  EXPECT_EQ(GetDouble(s, "ModelStuff._distance"), far + 0.5 * kDt);
  EXPECT_EQ(GetDouble(s, "ModelStuff._researchPoints"), rp + 5 * kDt);
  EXPECT_EQ(s.Text("UIHandler.thrustPrcntgText"), "0%");
  EXPECT_EQ(GetDouble(s, "ModelStuff._questCurrent"), 0.025);
}

TEST(ShipEconomy, MissionsGainTheirShareOfTravelAndResearch) {
  struct Case {
    int type;
    bool reward;
    double gain;  // per frame of kDt at t = 0.5
  };
  // Type 0 counts distance, type 1 research and type 2 burned fuel. In the reward case the
  // multiplier 3 gives 5 * 3 * 0.5 = 7.5 for one part and 5 * 3 = 15 for the other, together 22.5
  // a second or 5.625 for the frame.
  const Case cases[] = {
      {0, false, 5.25 * kDt},
      {1, false, 2.5 * kDt},
      // During a reward research ignores the thrust (R = 15), and the mission gains both.
      {1, true, 7.5 * kDt + 15 * kDt},
      {2, false, 0.05 * kDt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    SCOPED_TRACE(c.reward);
    SceneSession s;
    s.Set("ModelStuff._missionActive", true);
    s.Set("ModelStuff._missionType", c.type);
    s.Set("ModelStuff._questAmount", 1e9);
    if (c.reward) {
      s.Set("ModelStuff._rewardActive", true);
      // Twenty seconds outlast the quarter-second frame, so the reward does not run out during it.
      s.Set("ModelStuff._rewardTimer", 20);
      s.Set("ModelStuff._questMult", 3);
    }
    SetThrust(s, 0.5);
    s.Frames(1, kDt);
    EXPECT_EQ(GetDouble(s, "ModelStuff._questCurrent"), c.gain);
    if (c.reward) {
      // The player's own points take just the 15, so they grow by 3.75 while the mission grows by
      // 5.625.
      EXPECT_EQ(GetDouble(s, "ModelStuff._researchPoints"), 99 + 15 * kDt);
      EXPECT_EQ(s.Text("UIHandler.RpPerSecText"), "RP/s = 15");
      // The reward triples the thrust part of the speed only.
      EXPECT_EQ(GetDouble(s, "ModelStuff._distance"), (3 * 0.95 * 10 * 0.5 + 0.5) * kDt);
    }
  }
}

TEST(ShipEconomy, TheAdvertDoublesTheThrustPartAndResearchAndALeapOnlyResearch) {
  SceneSession s;
  s.Set("ModelStuff._adMult", 2);
  s.Set("ModelStuff._prestigeBonus", 3);
  SetThrust(s, 0.5);
  s.Frames(1, kDt);
  // The doubled part is 9.5 and the drift stays 0.5, so the ship covers 10 * 0.25 = 2.5. Doubling
  // the whole speed would give 10.5 a second. The prestige bonus of 3 leaves the distance alone.
  EXPECT_EQ(GetDouble(s, "ModelStuff._distance"), (2 * 0.95 * 10 * 0.5 + 0.5) * kDt);
  // Both factors multiply research: 5 * 2 * 3 = 30 a second, halved by the thrust to 15. The lab's
  // label leaves the thrust out and reads the 30.
  EXPECT_EQ(GetDouble(s, "ModelStuff._researchPoints"), 99 + 5 * 2 * 3 * 0.5 * kDt);
  EXPECT_EQ(s.Text("UIHandler.LabSpeedText"), "20 km/s");
  EXPECT_EQ(s.Text("UIHandler.LabRpText"), "30.0/s");
}

TEST(ShipEconomy, TheLabMenuOpensOnItsFirstTabAndNeverPausesTheShip) {
  SceneSession s;
  SetThrust(s, 0.5);
  s.Frames(1, kDt);
  // Closed at start; every component's object stays active whatever the menu does.
  EXPECT_FALSE(Active(s, "UIHandler.RLMenu"));
  EXPECT_FALSE(Active(s, "UIHandler.fader"));
  const char* always[] = {"Voyage/Ship", "Voyage/Mission", "Voyage/Chapter", "Voyage/Lab", "Voyage/Leap"};
  for (const char* path : always) EXPECT_TRUE(Active(s, path)) << path;

  // A reference to the live component, so later checks see its current state: opening the menu
  // stops and clears the trail, closing it starts the trail again.
  auto& trail = ComponentAt<engine::ParticleSystem>(s, "UIHandler.trailParticle");
  s.Click("UIHandler.OpenRL");
  s.Frames(1, kDt);
  EXPECT_TRUE(Active(s, "UIHandler.RLMenu"));
  EXPECT_TRUE(Active(s, "UIHandler.fader"));
  EXPECT_TRUE(Active(s, "UIHandler.RLGroup"));
  EXPECT_FALSE(Active(s, "UIHandler.QJGroup"));
  EXPECT_EQ(Plays(s, "UIHandler.buttonRlFF"), 1);
  EXPECT_FALSE(trail.isPlaying());
  EXPECT_EQ(trail.clears(), 1);
  auto& handler = ComponentAt<UIHandler>(s, "Voyage/Ship");
  auto& rl = ComponentAt<engine::Button>(s, "UIHandler.RLButton");
  auto& qj = ComponentAt<engine::Button>(s, "UIHandler.QJButton");
  EXPECT_EQ(rl.colors.normalColor, handler.pressedColor);
  EXPECT_EQ(qj.colors.normalColor, handler.inactiveColor);
  // A copy taken before the tab changes; rl refers to the live button and will show the new
  // colours.
  const engine::ColorBlock before = rl.colors;

  s.Click("UIHandler.QJTab");
  s.Frames(1, kDt);
  EXPECT_FALSE(Active(s, "UIHandler.RLGroup"));
  EXPECT_TRUE(Active(s, "UIHandler.QJGroup"));
  EXPECT_EQ(rl.colors.normalColor, handler.inactiveColor);
  EXPECT_EQ(qj.colors.normalColor, handler.pressedColor);
  EXPECT_EQ(rl.colors.pressedColor, before.pressedColor);  // the rest of the block is kept
  EXPECT_EQ(rl.colors.disabledColor, before.disabledColor);
  // Three frames have run, one before the menu opened and two with it open, and the distance grew
  // in all three.
  EXPECT_EQ(GetDouble(s, "ModelStuff._distance"), 3 * 5.25 * kDt);

  s.Click("UIHandler.CloseRL");
  s.Frames(1, kDt);
  EXPECT_FALSE(Active(s, "UIHandler.RLMenu"));
  EXPECT_FALSE(Active(s, "UIHandler.fader"));
  EXPECT_TRUE(trail.isPlaying());
  // Opened again, it shows the research tab.
  s.Click("UIHandler.OpenRL");
  s.Frames(1, kDt);
  EXPECT_TRUE(Active(s, "UIHandler.RLGroup"));
  EXPECT_FALSE(Active(s, "UIHandler.QJGroup"));
  EXPECT_EQ(GetDouble(s, "ModelStuff._distance"), 5 * 5.25 * kDt);
  EXPECT_TRUE(Faults(s).empty());
}

TEST(ShipEconomy, TheDebugPanelGrantsTenMillionResearchPoints) {
  SceneSession::Options developer;
  developer.developerTools = true;
  SceneSession s(developer);
  // The frames here have no length, so the ship earns no research of its own and the total is 99
  // plus exactly the two grants.
  s.Frames(1, 0);
  s.Toggle("Overlay/DebugSwitch", true);
  s.Frames(1, 0);
  // Both clicks fall between the same two frames, and both must count.
  s.Click("UIHandler.AddRP");
  s.Click("UIHandler.AddRP");
  s.Frames(1, 0);
  EXPECT_EQ(GetDouble(s, "ModelStuff._researchPoints"), 99 + 2 * UIHandler::kAddedResearchPoints);
  EXPECT_EQ(s.Control("UIHandler.AddRP")["path"], "Overlay/DebugPanel/AddRP");
}

TEST(ShipEconomy, TheThrustersPlayWhenTheShipStarts) {
  SceneSession s;
  s.Frames(1, 0);
  // A count of exactly 1 also rules out a player that was started twice.
  for (const char* player : {"UIHandler.leftThrust", "UIHandler.midThrust", "UIHandler.rightThrust"})
    EXPECT_EQ(Plays(s, player), 1) << player;
  EXPECT_EQ(Fill(s, "UIHandler.fuelProgressBar"), 0);
}

}  // namespace
}  // namespace longhaul::testing::voyage
