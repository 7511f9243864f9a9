/*
 * Checks that start-up stops at a malformed road entry of the content and says which entry it was.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "engine/Clock.h"
#include "engine/Engine.h"
#include "game/core/StorageService.h"
#include "scene/Content.h"
#include "scene/SceneZero.h"
#include "tests/support/ContentStart.h"

namespace longhaul::scene {
namespace {


// Each row gives a JSON pointer to the entry, the bad value and the message expected. A fuelPerM
// of 1e-60 is above 0 as a double but becomes 0 as a float, so it needs its own message; list
// entries are named by their index, counted from 0.
TEST(RoadContent, AMalformedRoadSectionStopsStartUpNamingTheEntry) {
  testing::ExpectStartUpFaults({
      {"/road/fuelPerM", 0, "road.fuelPerM: expected a number above 0"},
      {"/road/fuelPerM", 1e-60, "road.fuelPerM: expected a number above 0 that fits a float"},
      {"/road/goals", nlohmann::json::array(), "road.goals: expected a list with at least one goal"},
      {"/road/goals/3/distance", -5, "road.goals[3].distance: expected a number above 0"},
      {"/road/goals/0/name", "", "road.goals[0].name: expected a text that is not empty"},
      {"/road/backgroundScroll", nlohmann::json::array({1, 2}), "road.backgroundScroll: expected a list of five"},
      {"/road/wheelRotationParameter", "spin", "road.wheelRotationParameter: expected a list"},
      {"/road/stopNotice", nullptr, "road.stopNotice: expected a text that is not empty"},
  });
}

}  // namespace
}  // namespace longhaul::scene
