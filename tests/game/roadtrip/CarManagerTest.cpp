/*
 * Drives the car in a running scene and holds its numbers to a second calculation of the same
 * step. CarModel does the arithmetic, and the Drive fixture owns a scene and a model; its Run
 * advances both by the same time and compares them after each frame. The pedals are pressed in the
 * scene by the tests, so the flags given to Run have to match them, and a record value set in the
 * scene has to be set in the model too. The last test uses no model and works the buttons of the
 * debug panel.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/NumberFormat.h"
#include "game/roadtrip/CarManager.h"
#include "game/roadtrip/RouteManager.h"
#include "tests/support/SceneQueries.h"

namespace longhaul::testing::road {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// The drive step written out again in single precision, to hold the scene to it frame by
// frame. The route check is included because it resets the goal progress in the same frame.
struct CarModel {
  // speed is held against CarManager's live speed and recordSpeed against ModelMoney._speed. Each
  // write in Step sets both, so within the model they stay equal.
  float speed = 0, recordSpeed = 0, maxSpeed = 20, acceleration = 2, brakeAccel = 5, fuel = 10;
  // Widened from the float 0.001f, which is not the same number as the double 0.001; the exact
  // comparisons in Run would notice the difference.
  double fuelTake = static_cast<double>(0.001f), fuelVolume = 30;
  double distance = 0, moneyDistance = 0, goalDistance = 0, money = 0, cash = 12, fuelDistance = 0;
  float fuelPerM = 0.001f;
  int currentGoal = 0;
  // Needs at least one entry before Step runs: with none, legs.size() - 1 wraps around and at()
  // throws.
  std::vector<double> legs;
  bool fuelEmpty = false, moving = false;

  // The order of the parts matters. Distance is added before a dry tank slows the car, money and
  // goal progress after it, so in such a frame they grow by different amounts.
  void Step(bool gas, bool brake, float dt) {
    if (!fuelEmpty && gas && recordSpeed <= maxSpeed) {
      // The push grows with the speed: from rest it is 2 / 60, about 0.033 m/s a frame, and at 20
      // m/s it is (1 + 2) / 60 = 0.05.
      speed = speed + ((1.0f / maxSpeed) * speed + acceleration) * dt;
      recordSpeed = speed;
    }
    if (brake) recordSpeed = speed = speed - brakeAccel * dt;
    if (!(speed > 0)) {
      moving = false;
      speed = recordSpeed = 0;
    } else {
      moving = true;
    }
    if (moving) distance += static_cast<double>(speed * dt);
    if (fuel > 0) {
      fuelEmpty = false;
      fuel = fuel - speed * static_cast<float>(fuelTake) * dt;
      fuelDistance = static_cast<double>(fuel / fuelPerM);
    }
    // A second test and not an else, so the frame that burns the last fuel also marks the tank
    // empty and overwrites the fuel distance just computed.
    if (fuel <= 0) {
      fuelEmpty = true;
      fuel = 0;
      // This comes after the clamp to zero above, so a speed below 2 / 60 turns negative here and
      // stays so until the next frame's clamp. The money and goal counters below take that
      // negative step; the distance was added earlier and does not.
      if (speed > 0) recordSpeed = speed = speed - 2 * dt;
      fuelDistance = 0;
    }
    if (moneyDistance < 1000) moneyDistance += static_cast<double>(speed * dt);
    // Tested apart from the addition, so the crossing frame pays at once and a counter that is
    // already at 1000 pays without moving.
    if (moneyDistance >= 1000) {
      money += cash;
      moneyDistance = 0;
    }
    goalDistance += static_cast<double>(speed * dt);
    // Past the end of the table the last leg is used again, while currentGoal itself keeps
    // counting.
    const double leg = legs.at(static_cast<std::size_t>(currentGoal) < legs.size()
                                   ? static_cast<std::size_t>(currentGoal)
                                   : legs.size() - 1);
    if (goalDistance > leg) {
      goalDistance = 0;
      ++currentGoal;
    }
  }
};

class Drive : public ::testing::Test {
 protected:
  void SetUp() override {
    s.Frames(1, 0);  // starts run; nothing moves in a frame of no time
    // The legs and fuelPerM are taken from the scene, so the model checks the arithmetic and not
    // the tuning of the route or the car.
    for (const auto& goal : roadtrip::RouteManager::instance->Goals) model.legs.push_back(goal.distance);
    model.fuelPerM = roadtrip::CarManager::instance->fuelPerM;
  }

  // Runs n frames with the pedals as given and compares every counter after each frame.
  // Returns the recorded speeds, one per frame.
  std::vector<float> Run(int n, bool gas, bool brake) {
    std::vector<float> speeds;
    for (int i = 0; i < n; ++i) {
      s.Frames(1, kDt);
      model.Step(gas, brake, kDt);
      const json m = s.Get("ModelMoney");
      const std::string at = "frame " + std::to_string(frame++);
      // Equality is exact here and below, with no tolerance. The model therefore has to keep the
      // order of operations and the float and double steps of the scene; a tidier formula with
      // another rounding would fail.
      EXPECT_EQ(static_cast<float>(m["_speed"].get<double>()), model.recordSpeed) << at;
      EXPECT_EQ(m["_distance"].get<double>(), model.distance) << at;
      EXPECT_EQ(static_cast<float>(m["_fuel"].get<double>()), model.fuel) << at;
      EXPECT_EQ(m["_moneyDistance"].get<double>(), model.moneyDistance) << at;
      EXPECT_EQ(m["_goalDistance"].get<double>(), model.goalDistance) << at;
      EXPECT_EQ(m["_money"].get<double>(), model.money) << at;
      EXPECT_EQ(m["_currentGoal"].get<int>(), model.currentGoal) << at;
      EXPECT_EQ(GetDouble(s, "ModelOffline._fuelDistance"), model.fuelDistance) << at;
      EXPECT_EQ(roadtrip::CarManager::instance->speed, model.speed) << at;
      // Later frames build on the one that differs and would only bury it. The list then comes
      // back shorter than n, which the callers can check by its size.
      if (::testing::Test::HasFailure()) break;
      speeds.push_back(model.recordSpeed);
    }
    return speeds;
  }

  SceneSession s;
  CarModel model;
  int frame = 0;
};

TEST_F(Drive, GasFromRestPushesWithTheSpeedAndOvershootsTheTopSpeedByAtMostOnePush) {
  s.PointerDown("//GasPedal");
  const std::vector<float> speeds = Run(600, true, false);
  ASSERT_EQ(speeds.size(), 600u);
  // The last push allowed starts at 20 at most and adds (20 / 20 + 2) / 60, so the bound is 20.05.
  const float bound = model.maxSpeed + (1 + model.acceleration) * kDt;
  float top = 0;
  for (float v : speeds) top = std::max(top, v);
  EXPECT_GT(top, model.maxSpeed) << "the test reads the speed before the push";
  EXPECT_LE(top, bound);
  s.PointerUp("//GasPedal");
  Run(120, false, false);
  EXPECT_EQ(GetFloat(s, "ModelMoney._speed"), speeds.back()) << "no drag: the car coasts at its speed";
  EXPECT_EQ(s.Text("CarManager.speedText"), core::FormatFixed(speeds.back() * 3.6f, 0));
}

TEST_F(Drive, BrakeStopsAtExactlyZeroWithTheLightOn) {
  s.PointerDown("//GasPedal");
  Run(180, true, false);
  s.PointerUp("//GasPedal");
  s.PointerDown("//BrakePedal");
  // 300 frames are 5 s, and at 5 m/s² they take off 25 m/s, more than the car can have gained.
  Run(300, false, true);
  EXPECT_EQ(GetFloat(s, "ModelMoney._speed"), 0.0f);
  EXPECT_FALSE(roadtrip::CarManager::instance->carIsMoving);
  EXPECT_TRUE(Active(s, "CarManager.stopLight"));
  const double distance = GetDouble(s, "ModelMoney._distance");
  s.PointerUp("//BrakePedal");
  Run(30, false, false);
  EXPECT_FALSE(Active(s, "CarManager.stopLight"));
  EXPECT_EQ(GetDouble(s, "ModelMoney._distance"), distance) << "a standing car goes nowhere";
}

TEST_F(Drive, DryTankCoastsDownAt2AndTheCrossingFrameStepsTheCountersBack) {
  s.Set("ModelMoney._fuel", 0.05);
  model.fuel = 0.05f;
  s.PointerDown("//GasPedal");
  // The pedal stays down throughout, but an empty tank refuses the push. 0.05 of fuel at 0.001 a
  // metre lasts about 50 metres, and coasting down from 20 m/s at 2 m/s² takes 10 s, so 20 s leave
  // room for both.
  const std::vector<float> speeds = Run(1200, true, false);
  ASSERT_EQ(speeds.size(), 1200u);
  EXPECT_TRUE(roadtrip::CarManager::instance->fuelEmpty);
  EXPECT_EQ(GetFloat(s, "ModelMoney._speed"), 0.0f);
  EXPECT_EQ(GetDouble(s, "ModelOffline._fuelDistance"), 0.0);
  // The one frame whose coast-down crosses zero records a small negative speed, and the model
  // (checked every frame above) stepped the money and goal counters back by it.
  int negative = 0;
  for (float v : speeds) negative += v < 0 ? 1 : 0;
  EXPECT_EQ(negative, 1);
}

TEST_F(Drive, AKilometrePaysOnceAndRestartsFromZero) {
  s.Set("ModelMoney._moneyDistance", 999.9);
  model.moneyDistance = 999.9;
  s.PointerDown("//GasPedal");
  Run(60, true, false);
  EXPECT_EQ(GetDouble(s, "ModelMoney._money"), 12.0);
  EXPECT_LT(GetDouble(s, "ModelMoney._moneyDistance"), 30.0) << "the metres past 1000 are dropped";
  EXPECT_EQ(s.Text("CarBalanceManager.moneyText"), "$12");
}

TEST_F(Drive, ExactlyAThousandMetresPays) {
  s.Set("ModelMoney._moneyDistance", 1000);
  model.moneyDistance = 1000;
  // Neither pedal is down and the car stands, so nothing is added and the payment comes from the
  // counter being equal to 1000.
  Run(1, false, false);
  EXPECT_EQ(GetDouble(s, "ModelMoney._money"), 12.0);
  EXPECT_EQ(GetDouble(s, "ModelMoney._moneyDistance"), 0.0);
}

TEST_F(Drive, FirstKilometreFromANewGamePaysAndPassesTheFirstGoal) {
  s.PointerDown("//GasPedal");
  // One minute at no more than 20.05 m/s is at most 1203 metres, so a second payment cannot have
  // come yet.
  Run(3600, true, false);
  EXPECT_EQ(s.Text("CarBalanceManager.moneyText"), "$12");
  EXPECT_GE(model.currentGoal, 1) << "the first leg is passed within a minute";
  EXPECT_EQ(s.Text("RouteManager.GoalNameText"), roadtrip::RouteManager::instance->Goals.at(1).name);
}

TEST(CarManager, AddFuelAndTheOneMetrePushComeFromTheDebugPanel) {
  SceneSession::Options developer;
  developer.developerTools = true;
  SceneSession s(developer);
  s.Toggle("//DebugSwitch", true);
  s.Set("ModelMoney._fuel", 0);
  s.Frames(1);
  ASSERT_TRUE(roadtrip::CarManager::instance->fuelEmpty);
  // Counted before the refuelling, because the idle sound may have played already; only the
  // increase by one is checked.
  const int plays = Plays(s, "CarManager.carIdle");
  s.Click("CarManager.AddFuel");
  // A frame of no time burns no fuel, so the tank can be compared with exactly 5.
  s.Frames(1, 0);
  EXPECT_EQ(GetFloat(s, "ModelMoney._fuel"), 5.0f);
  EXPECT_FALSE(roadtrip::CarManager::instance->fuelEmpty);
  EXPECT_EQ(Plays(s, "CarManager.carIdle"), plays + 1);

  // The push reaches only the live speed; the record follows at the next gas or brake step.
  s.Click("CarManager.GasAppliedContiniuos");
  s.Frames(1, 0);
  EXPECT_EQ(roadtrip::CarManager::instance->speed, 1.0f);
  EXPECT_TRUE(roadtrip::CarManager::instance->carIsMoving);
  EXPECT_EQ(GetFloat(s, "ModelMoney._speed"), 0.0f);
  const double before = GetDouble(s, "ModelMoney._distance");
  s.Frames(60, 1.0f / 60.0f);
  // 60 frames of 1 / 60 s at 1 m/s make one metre. The tolerance is for the rounding of sixty
  // small steps added up.
  EXPECT_NEAR(GetDouble(s, "ModelMoney._distance") - before, 1.0, 1e-5);
}

}  // namespace
}  // namespace longhaul::testing::road
