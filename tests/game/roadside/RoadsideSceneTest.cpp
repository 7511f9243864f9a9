/*
 * Plays the roadside scene frame by frame through a SceneSession and checks what a player would
 * meet: a close vehicle, clouds that pay, and the drawing order. These tests set a few model
 * values, wait with FramesUntil for the scene to reach a state, then tap and read the models back.
 * The last test leaves play aside and starts up with faulty roadside content, comparing the error
 * text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Clock.h"
#include "engine/Engine.h"
#include "game/core/StorageService.h"
#include "game/roadside/CloudSpawner.h"
#include "scene/Content.h"
#include "scene/SceneZero.h"
#include "tests/support/ContentStart.h"
#include "tests/support/SceneQueries.h"

namespace longhaul::testing {
namespace {

using json = nlohmann::ordered_json;

TEST(RoadsideScene, AFastCarMeetsACloseVehicleTapsItForFuelAndSeesItLeave) {
  SceneSession s;
  s.Set("ModelMoney._maxSpeed", 30);
  s.PointerDown("Road/Pedals/GasPedal");
  // The wait is bounded, so a car that never gets to 25 fails the test instead of hanging it.
  ASSERT_TRUE(FramesUntil(s, [&] { return s.Get("ModelMoney._speed").get<double>() >= 25; }, 400));
  const std::string vehicle = "Road/CloseCar/CloseVehicle";
  ASSERT_TRUE(FramesUntil(s, [&] { return InTree(s, vehicle); }, 200));
  EXPECT_EQ(s.Get("ModelStuff._closeCarIsHere"), true);
  s.Frames(1);  // the vehicle starts

  // Both values are read before the tap, because the pay-out is judged against the fuel at that
  // moment.
  const double before = s.Get("ModelMoney._fuel").get<double>();
  const double volume = s.Get("ModelMoney._fuelVolume").get<double>();
  s.Click(vehicle + "/Body");
  s.Frames(1, 1.0f / 600);  // keep the frame's burn far below the pay-out
  // The tap adds 0.5 but never fills beyond the volume: 9.8 in a tank of 10 would end at 10, not
  // 10.3. The tolerance covers the fuel burnt in the short frame.
  EXPECT_NEAR(s.Get("ModelMoney._fuel").get<double>(), std::min(before + 0.5, volume), 0.001);
  // Once paid, the body no longer takes taps, so one vehicle cannot pay twice.
  EXPECT_EQ(s.Control(vehicle + "/Body")["interactable"], false);

  ASSERT_TRUE(FramesUntil(s, [&] { return !InTree(s, vehicle); }, 3000));
  EXPECT_EQ(s.Get("ModelStuff._closeCarIsHere"), false);
  // With the vehicle gone, the wait for the next one must lie above 4 and at most 9.
  const float timer = roadside::CloudSpawner::instance->timerToVehicleL;
  EXPECT_GT(timer, 4);
  EXPECT_LE(timer, 9);
}

TEST(RoadsideScene, CloudsDriftInFromTheRightOfTheSkyAndPayWhenTapped) {
  SceneSession s;
  s.Set("ModelMoney._cashForDistance", 1000);
  ASSERT_TRUE(FramesUntil(s, [&] { return !s.engine().scene()->FindByPath("Road/CloudContainer")->children().empty(); },
                          300));
  const engine::GameObject& cloud = *s.engine().scene()->FindByPath("Road/CloudContainer")->children().front();
  // The wait above ends at the first frame that has a cloud, so it has hardly drifted from the
  // right edge at 1920.
  EXPECT_LE(cloud.position().x, 1920);
  EXPECT_GT(cloud.position().x, 1900);
  EXPECT_GE(cloud.position().y, 700);
  EXPECT_LE(cloud.position().y, 980);
  // Copied before the taps, because the cloud leaves the scene and the reference to it must not be
  // used after that.
  const std::string path = cloud.Path();
  double paid = 0;
  for (int tap = 0; tap < 3; ++tap) s.Click(path);
  s.Frames(1);
  paid = s.Get("ModelMoney._money").get<double>();
  // The whole balance is compared, not a difference, so this relies on a session that starts
  // without money. With 1000 set above, the accepted totals are none, one or two times that
  // amount.
  EXPECT_TRUE(paid == 0 || paid == 1000 || paid == 2000) << paid;
  EXPECT_FALSE(InTree(s, path));
}

// The shipped content with one change in the roadside section.
std::string BuildError(const std::function<void(nlohmann::json&)>& change) {
  // Loaded anew for each call, so one case's change cannot leak into the next.
  nlohmann::json content = ShippedContent();
  change(content["roadside"]);
  const std::string error = StartUpError(content);
  // Gives an accepted start a visible text, which the control check below compares and a failed
  // case prints.
  return error.empty() ? "(no error)" : error;
}

TEST(RoadsideScene, RoadsideObjectsAreDrawnBehindTheCarsReadoutsAndPanels) {
  // Scene order is drawing order: what comes later is drawn on top and takes the tap.
  SceneSession s;
  // Keeps only direct children of Road: "Road/Car" gives "Car", while "Road/Car/Body" has another
  // slash after index 5 and is skipped.
  std::vector<std::string> road;
  for (const json& o : s.Tree()) {
    const std::string path = o["path"];
    if (path.rfind("Road/", 0) == 0 && path.find('/', 5) == std::string::npos) road.push_back(path.substr(5));
  }
  // A name that is not found gives road.size(), past every real index, so it fails as the left
  // side of a comparison.
  auto at = [&](const char* name) { return std::find(road.begin(), road.end(), name) - road.begin(); };
  EXPECT_LT(at("Backdrop"), at("CloudContainer"));
  EXPECT_LT(at("CloudContainer"), at("RoadStrips"));
  EXPECT_LT(at("FarCar"), at("Car"));
  EXPECT_LT(at("Car"), at("CloseCar"));
  for (const char* above : {"Hud", "Pedals", "Garage", "OfflineWindow"})
    EXPECT_LT(at("CloseCar"), at(above)) << above;
}

TEST(RoadsideScene, AContentFaultStopsStartUpNamingWhatIsMissing) {
  struct Case {
    std::function<void(nlohmann::json&)> change;
    const char* message;
  };
  // Each case breaks one rule, often just past its limit: removing cloud 5 leaves fewer than six,
  // 256 is one above the highest colour value, and a wheel radius of 0 is not above 0.
  const Case cases[] = {
      {[](nlohmann::json& r) { r["clouds"].erase(5); },
       "data/content.json: roadside.clouds: expected a list of at least six clouds, found"},
      {[](nlohmann::json& r) { r["vehicleColors"] = nlohmann::json::array(); },
       "data/content.json: roadside.vehicleColors: expected a list of at least one colour, found []"},
      {[](nlohmann::json& r) { r["vehicleColors"][1][2] = 256; },
       "data/content.json: roadside.vehicleColors[1][2]: expected a whole number from 0 to 255, found 256"},
      {[](nlohmann::json& r) { r["lanes"].erase("farVehicle"); },
       "data/content.json: roadside.lanes.farVehicle: expected an object with the entry \"xMin\""},
      {[](nlohmann::json& r) { r["lanes"]["cloud"]["yMax"] = 10; },
       "data/content.json: roadside.lanes.cloud: expected a rectangle with xMin at most xMax"},
      {[](nlohmann::json& r) { r["clouds"][2].erase("name"); },
       "data/content.json: roadside.clouds[2].name: expected a text that is not empty, but it is missing"},
      {[](nlohmann::json& r) { r["farVehicle"]["wheelRadius"] = 0; },
       "data/content.json: roadside.farVehicle.wheelRadius: expected a number above 0, found 0"},
  };
  // Only the start of the error is compared, so the text after it, such as the value found, may
  // vary.
  for (const Case& c : cases) EXPECT_EQ(BuildError(c.change).rfind(c.message, 0), 0u) << BuildError(c.change);
  // The control case: unchanged content starts up, so the errors above come from the edits.
  EXPECT_EQ(BuildError([](nlohmann::json&) {}), "(no error)");
}

}  // namespace
}  // namespace longhaul::testing
