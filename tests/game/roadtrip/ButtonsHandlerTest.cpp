/*
 * Presses the pedals of a full scene through pointer events and checks what the driver would
 * notice: which feedbacks play, whether the car counts as parked, and whether the garage stays
 * open. Feedbacks are judged by the change in their play counts, so a snapshot is taken before the
 * presses and compared afterwards. The dry-tank tests set the stored fuel first and run frames so
 * that the car takes note of it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "game/roadtrip/CarManager.h"
#include "game/roadtrip/GarageManager.h"
#include "tests/support/SceneQueries.h"

namespace longhaul::testing::road {
namespace {

const std::vector<std::string> kFeedback = {
    "CarManager.gasDown",         "CarManager.gasUp",           "CarManager.brakeDown",
    "CarManager.brakeUp",         "CarManager.carMovements[0]", "CarManager.carMovements[1]",
    "CarManager.carMovements[2]", "CarManager.carMovements[3]"};

// Returns a copy of the counts, so an earlier snapshot stays fixed while the session plays on.
std::map<std::string, int> PlayCounts(SceneSession& s) {
  std::map<std::string, int> counts;
  for (const auto& path : kFeedback) counts[path] = Plays(s, path);
  return counts;
}

TEST(Pedals, ParkedStateAndFeedbackFollowThePresses) {
  SceneSession s;
  s.Frames(1, 0);
  roadtrip::CarManager& car = *roadtrip::CarManager::instance;
  ASSERT_TRUE(car.carIsParked) << "a car saved at rest starts parked";

  struct Step {
    const char* what;
    const char* down;   // pedal pressed, or null
    const char* up;     // pedal released, or null
    int framesBetween;  // frames between press and release
    bool parked;
    std::vector<std::string> played;
  };
  // The rows share one session and each starts in the state the previous one left, so their order
  // matters: the car must be moving before the brake rows. Movement 0 goes with pressing gas, 2
  // with releasing it, 1 and 3 with pressing and releasing the brake. The release after a full
  // stop still plays movement 3, while a brake press that begins parked plays neither 1 nor 3.
  const Step steps[] = {
      {"brake pressed and released at rest", "//BrakePedal", "//BrakePedal", 1, true,
       {"CarManager.brakeDown", "CarManager.brakeUp"}},
      {"gas un-parks", "//GasPedal", "//GasPedal", 60, false,
       {"CarManager.gasDown", "CarManager.carMovements[0]", "CarManager.gasUp",
        "CarManager.carMovements[2]"}},
      {"brake tapped while moving", "//BrakePedal", "//BrakePedal", 1, false,
       {"CarManager.brakeDown", "CarManager.carMovements[1]", "CarManager.brakeUp",
        "CarManager.carMovements[3]"}},
      {"brake held to a stop parks", "//BrakePedal", "//BrakePedal", 600, true,
       {"CarManager.brakeDown", "CarManager.carMovements[1]", "CarManager.brakeUp",
        "CarManager.carMovements[3]"}},
      {"brake again while parked", "//BrakePedal", "//BrakePedal", 1, true,
       {"CarManager.brakeDown", "CarManager.brakeUp"}},
  };
  for (const Step& step : steps) {
    const auto before = PlayCounts(s);
    s.PointerDown(step.down);
    s.Frames(step.framesBetween);
    s.PointerUp(step.up);
    s.Frames(1);
    const auto after = PlayCounts(s);
    for (const auto& path : kFeedback) {
      const bool expected = std::find(step.played.begin(), step.played.end(), path) != step.played.end();
      EXPECT_EQ(after.at(path) - before.at(path), expected ? 1 : 0) << step.what << ": " << path;
    }
    EXPECT_EQ(car.carIsParked, step.parked) << step.what;
    EXPECT_FALSE(car.gasIsOn) << step.what;
    EXPECT_FALSE(car.brakeisOn) << step.what;
  }
}

TEST(Pedals, GasOnADryTankDoesNothingAndKeepsTheGarageOpen) {
  SceneSession s;
  s.Set("ModelMoney._fuel", 0);
  s.Frames(1);
  s.Toggle("GarageManager.garageButton", true);
  s.Frames(1);
  ASSERT_TRUE(roadtrip::GarageManager::instance->garageIsOpen());
  // Taken after the garage has opened, so that opening it cannot count as feedback from the pedal.
  const auto before = PlayCounts(s);
  s.PointerDown("//GasPedal");
  s.Frames(1);
  EXPECT_FALSE(roadtrip::CarManager::instance->gasIsOn);
  EXPECT_TRUE(roadtrip::CarManager::instance->carIsParked);
  EXPECT_EQ(PlayCounts(s), before);
  EXPECT_TRUE(roadtrip::GarageManager::instance->garageIsOpen());
}

TEST(Pedals, GasHeldWhileTheTankRunsDryDrivesOnWhenFuelArrives) {
  SceneSession s;
  // A little fuel is needed at the press, since on an empty tank the press itself would be
  // ignored. The 240 frames use it up with the pedal held; after the ignored release, 600 more let
  // the car roll to a stop before fuel returns.
  s.Set("ModelMoney._fuel", 0.01);
  s.PointerDown("//GasPedal");
  s.Frames(240);
  ASSERT_TRUE(roadtrip::CarManager::instance->fuelEmpty);
  const int released = Plays(s, "CarManager.gasUp");
  s.PointerUp("//GasPedal");
  s.Frames(600);
  EXPECT_TRUE(roadtrip::CarManager::instance->gasIsOn) << "a release on a dry tank is ignored";
  EXPECT_EQ(Plays(s, "CarManager.gasUp"), released);
  ASSERT_EQ(GetFloat(s, "ModelMoney._speed"), 0.0f);
  s.Set("ModelMoney._fuel", 5);
  s.Frames(60);
  EXPECT_GT(GetFloat(s, "ModelMoney._speed"), 2.0f) << "the held flag drives the car again";
}

TEST(Pedals, GasClosesAnOpenGarage) {
  SceneSession s;
  s.Frames(1);
  s.Toggle("GarageManager.garageButton", true);
  s.Frames(1);
  ASSERT_TRUE(roadtrip::GarageManager::instance->garageIsOpen());
  // Read with the garage already open, so the one extra play belongs to the gas press.
  const int hides = Plays(s, "GarageManager.hideGarage");
  s.PointerDown("//GasPedal");
  s.Frames(1);
  EXPECT_FALSE(roadtrip::GarageManager::instance->garageIsOpen());
  EXPECT_EQ(Plays(s, "GarageManager.hideGarage"), hides + 1);
}

}  // namespace
}  // namespace longhaul::testing::road
