/*
 * Exercises the clouds, vehicles and saucer beside the road in a small scene built in code. Tests
 * write the car's speed and the spawn timers straight into the components, then step the engine
 * with chosen frame times. Frame(0) carries out due spawns, starts and removals while nothing
 * moves, so a test arranges its state with zero frames and then measures a timed one. Lane flags,
 * money and fuel sit in StorageService, not in the scene, so table rows must reset what they leave
 * there.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Scene.h"
#include "game/core/StorageService.h"
#include "game/roadside/CloudHandler.h"
#include "game/roadside/CloudScript.h"
#include "game/roadside/CloudSpawner.h"
#include "game/roadside/SpawnVehicle.h"
#include "game/roadside/SpawnVehicleFar.h"
#include "game/roadtrip/CarManager.h"

namespace longhaul::roadside {
namespace {

using engine::GameObject;
using engine::Scene;
using services::StorageService;

// The two movers keep their moving part in differently named fields, so the caller passes a
// pointer to member and one builder serves both. The root itself becomes the moving part, which
// lets a test read the drift from the vehicle's own position.
template <class Mover>
engine::Template VehicleTemplate(const char* name, GameObject* Mover::*movedPart) {
  return {name, [movedPart](GameObject& root) {
            auto& mover = root.AddComponent<Mover>();
            GameObject& body = root.scene().CreateObject("Body", &root);
            body.AddComponent<engine::Image>();
            body.AddComponent<engine::Button>();
            mover.wheelF = &root.scene().CreateObject("WheelF", &root);
            mover.wheelR = &root.scene().CreateObject("WheelR", &root);
            mover.*movedPart = &root;
          }};
}

// A road without its car's drive step: the car's object stays inactive, so its slot is set and
// its speed is whatever a test writes. Timers start far away; each test brings its own due.
class Roadside : public ::testing::Test {
 protected:
  // The fixed seed makes the random draws repeatable. Member initialisers run before this body, so
  // the pointers that Build stores during the load are not reset to null afterwards.
  Roadside() : engine_(std::make_unique<engine::FakeClock>(engine::UtcTime{})) {
    StorageService::ClearForNewSession();
    engine_.random().Seed(1);
    engine_.RegisterScene(0, [this](Scene& s) { Build(s); });
    engine_.LoadSceneNow(0);
    Frame(0);  // start round: the spawner clears the lane flags
  }

  // Runs again on each load of scene 0 and repoints car_, spawner_ and handler_, so references
  // taken before a reload go stale. Keep the containers ahead of the spawner: the countdown check
  // in the band test depends on that order.
  void Build(Scene& s) {
    GameObject& carObject = s.CreateObject("Car");
    car_ = &carObject.AddComponent<roadtrip::CarManager>();
    carObject.SetActive(false);
    GameObject& canvas = s.CreateObject("Road");
    canvas.tag = "Canvas";
    for (const char* tag : {"CloudContainer", "CloseCar", "FarCar"}) s.CreateObject(tag, &canvas).tag = tag;

    GameObject& spawnerObject = s.CreateObject("Roadside", &canvas);
    spawner_ = &spawnerObject.AddComponent<CloudSpawner>();
    auto lane = [&](const char* name, engine::Rect r) {
      GameObject& o = s.CreateObject(name, &spawnerObject);
      o.rect = r;
      return &o;
    };
    // Judging by the expectations below, the numbers are left, right, bottom and top: a cloud
    // comes in at x 1920 between heights 700 and 980, a close vehicle at x 1920 and y 150.
    spawner_->rectCloud = lane("CloudLane", {0, 1920, 700, 980});
    spawner_->rectVehicleClose = lane("CloseLane", {0, 1920, 150, 230});
    spawner_->rectVehicleFar = lane("FarLane", {0, 1920, 450, 500});
    for (int i = 0; i < 6; ++i)
      spawner_->cloudTemplates.push_back({"Cloud" + std::to_string(i), [](GameObject& root) {
                                            root.AddComponent<engine::Button>();
                                            root.AddComponent<CloudScript>();
                                          }});
    spawner_->vehicleLeftTemplate = VehicleTemplate("Close", &SpawnVehicle::vehicle);
    spawner_->vehicleRightTemplate = VehicleTemplate("Far", &SpawnVehicleFar::vehicleFar);
    spawner_->ufoTemplate = {"Ufo", [](GameObject& root) { root.AddComponent<engine::Button>(); }};
    // Bytes here become fractions on the image: 51 / 255 is the 0.2 that the close vehicle's
    // colour is checked against.
    spawner_->colors = {{255, 0, 51, 255}};
    spawner_->timerToCloud = spawner_->timerToVehicleL = spawner_->timerToVehicleR = spawner_->timerToUfo = 1e6f;

    GameObject& handlerObject = s.CreateObject("CloudHandler", &canvas);
    handler_ = &handlerObject.AddComponent<CloudHandler>();
    handler_->rightTrigger = &s.CreateObject("RightTrigger", &handlerObject);
    handler_->rightTrigger->localPosition.x = 1900;
    handler_->referenceParent = canvas.FindChild("CloudContainer");
    handler_->cloud1 = spawner_->cloudTemplates[0];
  }

  void Frame(float dt) { engine_.Frame(dt); }
  Scene& scene() { return *engine_.scene(); }
  GameObject& Container(const char* tag) { return *scene().FindByPath(std::string("Road/") + tag); }
  // Returns a snapshot, so a caller may destroy objects while looping over it. The pointers do not
  // own anything and dangle once a frame has removed the object.
  std::vector<GameObject*> In(const char* tag) {
    std::vector<GameObject*> out;
    for (const auto& child : Container(tag).children()) out.push_back(child.get());
    return out;
  }

  // A vehicle of that kind, started with the car at startSpeed, at world x.
  GameObject& Vehicle(const char* tag, float startSpeed, float x) {
    // startSpeed must be at least 25 for a close vehicle or 10 for a far one, and the lane's flag
    // must be down, or nothing spawns and at(0) below throws. The other lane's timer is sent far
    // off so that it stays empty.
    car_->speed = startSpeed;
    const bool close = std::string(tag) == "CloseCar";
    spawner_->timerToVehicleL = close ? 0 : 1e6f;
    spawner_->timerToVehicleR = close ? 1e6f : 0;
    Frame(0);  // created
    Frame(0);  // started: it takes the car's speed now
    EXPECT_EQ(In(tag).size(), 1u) << tag;
    GameObject& v = *In(tag).at(0);
    v.localPosition.x = x;
    return v;
  }

  GameObject& Cloud(float x) {
    GameObject& cloud = engine_.Instantiate(spawner_->cloudTemplates[0], {x, 800, 0}, &Container("CloudContainer"));
    return cloud;
  }

  engine::Engine engine_;
  roadtrip::CarManager* car_ = nullptr;
  CloudSpawner* spawner_ = nullptr;
  CloudHandler* handler_ = nullptr;
};

TEST_F(Roadside, ACloudDriftsLeftWithTheCarAndIsGoneAtTheLeftEdge) {
  struct Case {
    float carSpeed, startX, dt;
    bool kept;
    float endX;
  };
  // x falls by (50 + car speed) * dt: at speed 10 for half a second that is 60 * 0.5 = 30, from
  // 500 to 470. For rows that are not kept, endX is informative and goes unchecked.
  const Case cases[] = {
      {0, 500, 0.5f, true, 475},     // 50 units a second at rest
      {10, 500, 0.5f, true, 470},    // plus the car's speed
      {0, -950, 1, false, -1000},    // exactly on the edge: gone
      {0, -949, 1, true, -999},
      {100, 1000, 20, false, -2000},  // far past it in one frame
  };
  for (const Case& c : cases) {
    car_->speed = c.carSpeed;
    GameObject& cloud = Cloud(c.startX);
    CloudScript& script = *cloud.GetComponent<CloudScript>();
    Frame(c.dt);
    const std::vector<GameObject*> left = In("CloudContainer");
    EXPECT_EQ(left.size(), c.kept ? 1u : 0u) << c.startX;
    // Once the cloud is removed, cloud and script dangle, so they may be read in this branch
    // alone. The survivor is destroyed to keep the next row's count at one.
    if (c.kept) {
      EXPECT_EQ(cloud.position().x, c.endX);
      EXPECT_EQ(script.xpos, c.endX);
      engine_.Destroy(cloud);
      Frame(0);
    }
  }
}

TEST_F(Roadside, ACloudWithoutACarDriftsAsWithTheCarAtRest) {
  // With the slot empty there is no car speed to add, so two seconds at 50 units give -100.
  roadtrip::CarManager::instance = nullptr;
  GameObject& cloud = Cloud(0);
  Frame(2);
  EXPECT_EQ(cloud.position().x, -100);
}

TEST_F(Roadside, ACloudComesWhenItsTimerReachesZeroAndTheNextIsFiveToTwentyFourSecondsAway) {
  // 1 and 0.5 are exact in binary, so the second step lands on precisely zero and shows that zero
  // already counts as due.
  spawner_->timerToCloud = 1;
  Frame(0.5f);
  EXPECT_TRUE(In("CloudContainer").empty());
  Frame(0.5f);  // exactly zero
  ASSERT_EQ(In("CloudContainer").size(), 1u);
  const GameObject& first = *In("CloudContainer")[0];
  EXPECT_EQ(first.localPosition.x, 1920);
  EXPECT_GE(first.localPosition.y, 700);
  EXPECT_LE(first.localPosition.y, 980);
  EXPECT_EQ(first.localPosition.z, 0);

  std::set<float> timers;
  std::set<std::string> kinds;
  // Frames of no time leave the new timer at its drawn value and let the clouds pile up for the
  // kind count. With 600 draws over 20 timer values and 6 kinds a gap is very unlikely, and the
  // seed makes the outcome repeatable.
  for (int i = 0; i < 600; ++i) {
    spawner_->timerToCloud = 0;
    Frame(0);
    timers.insert(spawner_->timerToCloud);
  }
  for (GameObject* cloud : In("CloudContainer")) kinds.insert(cloud->name().substr(0, 6));
  std::set<float> whole;
  for (int s = 5; s <= 24; ++s) whole.insert(static_cast<float>(s));
  EXPECT_EQ(timers, whole);
  EXPECT_EQ(kinds, (std::set<std::string>{"Cloud0", "Cloud1", "Cloud2", "Cloud3", "Cloud4", "Cloud5"}));
}

TEST_F(Roadside, ATappedCloudPaysNothingOneOrTwoKilometresOnceAndIsGone) {
  auto money = StorageService::Money();
  money->SetCashForDistance(12);
  int payments = 0;
  // Counts announcements, not amounts: a payout of nothing is announced too, so the loop can
  // expect exactly one per tapped cloud.
  money->OnMoneyChanged.AddListener([&](double) { ++payments; });
  std::set<double> multiples;
  for (int i = 0; i < 60; ++i) {
    spawner_->timerToCloud = 0;
    Frame(0);
    GameObject& cloud = *In("CloudContainer").back();
    const double before = money->Money();
    const int paymentsBefore = payments;
    engine_.Click(cloud);
    engine_.Click(cloud);  // a second tap in the same frame
    EXPECT_EQ(payments, paymentsBefore + 1);
    multiples.insert((money->Money() - before) / 12);
    Frame(0);
    EXPECT_TRUE(In("CloudContainer").empty());
  }
  EXPECT_EQ(multiples, (std::set<double>{0, 1, 2}));

  // With no cash per kilometre, whichever multiple is drawn pays 0, so the balance must stay at 5.
  money->SetCashForDistance(0);
  money->SetMoney(5);
  spawner_->timerToCloud = 0;
  Frame(0);
  engine_.Click(*In("CloudContainer").back());
  EXPECT_EQ(money->Money(), 5);
}

TEST_F(Roadside, EachVehicleWaitsForItsSpeedAndComesOnTheFrameItIsReached) {
  struct Case {
    float speed;
    bool close, far;
  };
  // The limits are 10 for the far lane and 25 for the close one, both inclusive. NaN is not
  // greater than or equal to anything, so it must open neither lane.
  const Case cases[] = {{9.9f, false, false}, {10, false, true}, {24.9f, false, true}, {25, true, true},
                        {std::numeric_limits<float>::quiet_NaN(), false, false}};
  for (const Case& c : cases) {
    spawner_->timerToVehicleL = spawner_->timerToVehicleR = 1e6f;
    for (GameObject* v : In("CloseCar")) engine_.Destroy(*v);
    for (GameObject* v : In("FarCar")) engine_.Destroy(*v);
    Frame(0);
    // A raised flag keeps its lane closed, so the flags from the previous row's spawns are lowered
    // by hand.
    StorageService::Stuff()->SetCloseCarIsHere(false);
    StorageService::Stuff()->SetFarCarIsHere(false);
    car_->speed = c.speed;
    spawner_->timerToVehicleL = spawner_->timerToVehicleR = 0.1f;
    Frame(0.1f);
    EXPECT_EQ(In("CloseCar").size(), c.close ? 1u : 0u) << c.speed;
    EXPECT_EQ(In("FarCar").size(), c.far ? 1u : 0u) << c.speed;
    EXPECT_EQ(StorageService::Stuff()->CloseCarIsHere(), c.close) << c.speed;
    EXPECT_EQ(StorageService::Stuff()->FarCarIsHere(), c.far) << c.speed;
  }
}

TEST_F(Roadside, AnExpiredCloseTimerKeepsFallingUntilTheCarIsFastEnough) {
  car_->speed = 24.9f;
  spawner_->timerToVehicleL = 0;
  // Thirty steps of 0.1 bring the timer to about -3, and the bound of -2.5 leaves room for float
  // rounding. It is not drawn again while the car is too slow, so the first frame at 25 spawns at
  // once.
  for (int i = 0; i < 30; ++i) Frame(0.1f);
  EXPECT_TRUE(In("CloseCar").empty());
  EXPECT_LT(spawner_->timerToVehicleL, -2.5f);
  car_->speed = 25;
  Frame(0.1f);
  ASSERT_EQ(In("CloseCar").size(), 1u);
  const GameObject& close = *In("CloseCar")[0];
  EXPECT_EQ(close.localPosition, (engine::Vector3{1920, 150, 0}));
  EXPECT_EQ(close.GetComponentInChildren<engine::Image>()->color, (engine::Color{1, 0, 0.2f, 1}));
}

TEST_F(Roadside, WhileACloseVehicleIsOnScreenNoSecondComesAndTheFarLaneGoesOn) {
  // At 30 the car is fast enough for both lanes, so it is the raised flag that holds the close one
  // back. Over two seconds the close timer sinks to about -2, while the far timer of 1 runs out
  // midway.
  Vehicle("CloseCar", 30, 1000);
  spawner_->timerToVehicleL = 0;
  spawner_->timerToVehicleR = 1;
  for (int i = 0; i < 20; ++i) Frame(0.1f);
  EXPECT_EQ(In("CloseCar").size(), 1u);
  EXPECT_LT(spawner_->timerToVehicleL, -1.9f);
  EXPECT_EQ(In("FarCar").size(), 1u);
  EXPECT_TRUE(StorageService::Stuff()->FarCarIsHere());
}

TEST_F(Roadside, AVehicleDriftsWithTheDifferenceOfTheCarsSpeedAndATapMultipliesIt) {
  struct Case {
    const char* tag;
    float carSpeedLater;
    bool tapped;
    float dxPerSecond;
  };
  // With 30 taken at the start, the close rows follow -1 - 2 * (car - 30), so 31 gives -3; the far
  // rows follow 1 - 2 * (car - 30), so 31 gives -1. A tap multiplies the drift by 15 on the close
  // lane and by 5 on the far one.
  const Case cases[] = {
      {"CloseCar", 30, false, -1}, {"CloseCar", 29, false, 1},  {"CloseCar", 31, false, -3},
      {"CloseCar", 30, true, -15}, {"FarCar", 30, false, 1},    {"FarCar", 31, false, -1},
      {"FarCar", 29, false, 3},    {"FarCar", 30, true, 5},
  };
  for (const Case& c : cases) {
    GameObject& v = Vehicle(c.tag, 30, 1000);
    if (c.tapped) engine_.Click(*v.FindChild("Body"));
    car_->speed = c.carSpeedLater;
    Frame(1);
    EXPECT_EQ(v.position().x, 1000 + c.dxPerSecond) << c.tag << " car " << c.carSpeedLater << " tapped " << c.tapped;
    engine_.Destroy(v);
    Frame(0);
    StorageService::Stuff()->SetCloseCarIsHere(false);
    StorageService::Stuff()->SetFarCarIsHere(false);
  }
}

TEST_F(Roadside, AVehicleLeavingTheBandFreesItsLaneWithANewCountdown) {
  struct Case {
    const char* tag;
    float startX, carSpeedLater;
    bool kept;
    int timerMin, timerMax;
  };
  // Reaching -1000 or 2500 already counts as out. A far vehicle at the start speed drifts right by
  // 1, so 2499 lands on 2500 and goes, while 2498 stays. NaN compares false with both edges, so
  // leaving has to be judged as not being inside the band.
  const Case cases[] = {
      {"CloseCar", -999, 30, false, 5, 9},  // drifts left onto -1000
      {"CloseCar", 2499, 29, false, 5, 9},  // backs right onto 2500
      {"CloseCar", -998, 30, true, 0, 0},   {"FarCar", 2499, 30, false, 7, 14},
      {"FarCar", -999, 31, false, 7, 14},   {"FarCar", 2498, 30, true, 0, 0},
      // a position that is no longer a number must not keep the lane closed for good
      {"CloseCar", std::numeric_limits<float>::quiet_NaN(), 30, false, 5, 9},
  };
  for (const Case& c : cases) {
    const bool close = std::string(c.tag) == "CloseCar";
    GameObject& v = Vehicle(c.tag, 30, c.startX);
    // Keeps new vehicles away, and makes a small timer after the frame recognisable as the
    // countdown drawn when the vehicle left.
    spawner_->timerToVehicleL = spawner_->timerToVehicleR = 1e6f;
    car_->speed = c.carSpeedLater;
    Frame(1);
    EXPECT_EQ(In(c.tag).size(), c.kept ? 1u : 0u) << c.tag << " " << c.startX;
    const bool flag = close ? StorageService::Stuff()->CloseCarIsHere() : StorageService::Stuff()->FarCarIsHere();
    EXPECT_EQ(flag, c.kept) << c.tag << " " << c.startX;
    if (c.kept) {
      engine_.Destroy(v);
      Frame(0);
      StorageService::Stuff()->SetCloseCarIsHere(false);
      StorageService::Stuff()->SetFarCarIsHere(false);
      continue;
    }
    // The containers come before the spawner in this scene, so the spawner has already counted
    // the leaving frame's second off the new countdown.
    const float timer = (close ? spawner_->timerToVehicleL : spawner_->timerToVehicleR) + 1;
    // A draw of 7 was read as 6 and became 7 again above; the round trip through int shows it is
    // whole.
    EXPECT_EQ(timer, static_cast<float>(static_cast<int>(timer)));
    EXPECT_GE(timer, c.timerMin);
    EXPECT_LE(timer, c.timerMax);
  }
}

TEST_F(Roadside, ANewCloseCountdownCoversFiveToNineSeconds) {
  std::set<float> seen;
  for (int i = 0; i < 200; ++i) {
    // No frame runs between draw and read, so the timer holds the raw draw. The far lane is
    // covered below with more draws, having eight values to hit instead of five.
    spawner_->SetTimerVehicleLeft();
    seen.insert(spawner_->timerToVehicleL);
  }
  EXPECT_EQ(seen, (std::set<float>{5, 6, 7, 8, 9}));
  seen.clear();
  for (int i = 0; i < 300; ++i) {
    spawner_->SetTimerVehicleFar();
    seen.insert(spawner_->timerToVehicleR);
  }
  EXPECT_EQ(seen, (std::set<float>{7, 8, 9, 10, 11, 12, 13, 14}));
}

TEST_F(Roadside, ATappedVehiclePaysHalfALitreOnceCappedAtTheTank) {
  struct Case {
    float fuelBefore;
    double volume;
    float fuelAfter;
    int fuelEvents;
  };
  // 10 + 0.5 fits the tank and is written once. 29.8 + 0.5 = 30.3 does not, so it is written and
  // then cut to 30, which makes two events. A full tank still takes both writes.
  const Case cases[] = {
      {10, 30, 10.5f, 1},
      {29.8f, 30, 30, 2},  // the cap writes the fuel a second time
      {30, 30, 30, 2},
      {10, 10.2, static_cast<float>(10.2), 2},
  };
  for (const char* tag : {"CloseCar", "FarCar"}) {
    for (const Case& c : cases) {
      GameObject& v = Vehicle(tag, 30, 1000);
      auto money = StorageService::Money();
      money->SetFuel(c.fuelBefore);
      money->SetFuelVolume(c.volume);
      int events = 0;
      const auto handle = money->OnFuelChanged.AddListener([&](float) { ++events; });
      GameObject& body = *v.FindChild("Body");
      engine_.Click(body);
      engine_.Click(body);
      EXPECT_EQ(money->Fuel(), c.fuelAfter) << tag << " " << c.fuelBefore;
      EXPECT_EQ(events, c.fuelEvents) << tag << " " << c.fuelBefore;
      EXPECT_FALSE(body.GetComponent<engine::Button>()->interactable);
      // The listener refers to this row's counter, which ends with the row, so it must come off
      // before the next row writes fuel.
      money->OnFuelChanged.RemoveListener(handle);
      engine_.Destroy(v);
      Frame(0);
      StorageService::Stuff()->SetCloseCarIsHere(false);
      StorageService::Stuff()->SetFarCarIsHere(false);
    }
  }
}

TEST_F(Roadside, WheelsTurnAtTheStartSpeedInSinglePrecisionWhateverTheDrift) {
  const float start = 27.3f;
  GameObject& v = Vehicle("CloseCar", start, 1000);
  engine_.Click(*v.FindChild("Body"));
  car_->speed = 12;
  const float dt = 1.0f / 60.0f;
  Frame(dt);
  // -50 * 27.3 * 0.9 / 60 is about -20.475. Neither the tap nor the later speed of 12 may change
  // it. Keep the factors in float and in this order, since regrouping can round differently.
  const float turn = -50.0f * start * 0.9f * dt;
  EXPECT_EQ(v.FindChild("WheelF")->localEulerAngles, (engine::Vector3{0, 0, turn}));
  EXPECT_EQ(v.FindChild("WheelR")->localEulerAngles, (engine::Vector3{0, 0, turn}));
}

TEST_F(Roadside, TheSpawnerClearsLaneFlagsLeftTrueWhenItStarts) {
  StorageService::Stuff()->SetCloseCarIsHere(true);
  StorageService::Stuff()->SetFarCarIsHere(true);
  // The raised flags survive the load because they sit in storage. Lowering them is part of the
  // spawner's start, which runs in the zero frame that follows.
  engine_.LoadSceneNow(0);
  Frame(0);
  EXPECT_FALSE(StorageService::Stuff()->CloseCarIsHere());
  EXPECT_FALSE(StorageService::Stuff()->FarCarIsHere());
}

TEST_F(Roadside, TheSaucerComesOnRequestEveryTwoMinutesAndItsTapPaysNothing) {
  spawner_->timerToUfo = 0;
  Frame(0);
  EXPECT_EQ(scene().FindByPath("Road/Ufo"), nullptr) << "no frame step drives the saucer";
  // Creates the saucer within the call, without waiting for a frame, and sets its timer to 120
  // seconds.
  spawner_->SpawnUfo();
  GameObject* ufo = scene().FindByPath("Road/Ufo");
  ASSERT_NE(ufo, nullptr);
  EXPECT_EQ(ufo->localPosition.x, 1920);
  EXPECT_EQ(spawner_->timerToUfo, 120);
  const auto before = StorageService::Money()->Money();
  const auto fuel = StorageService::Money()->Fuel();
  engine_.Click(*ufo);
  EXPECT_EQ(StorageService::Money()->Money(), before);
  EXPECT_EQ(StorageService::Money()->Fuel(), fuel);
}

TEST_F(Roadside, TheCloudHandlerPlacesACloudAtItsTriggerAtAWholeHeight) {
  std::set<float> heights;
  for (int i = 0; i < 50; ++i) {
    handler_->SpawnCloud();
    GameObject& cloud = *In("CloudContainer").back();
    EXPECT_EQ(cloud.localPosition.x, 1900);
    EXPECT_GE(cloud.localPosition.y, 400);
    EXPECT_LE(cloud.localPosition.y, 699);
    heights.insert(cloud.localPosition.y);
  }
  for (float y : heights) EXPECT_EQ(y, static_cast<float>(static_cast<int>(y)));
  // Fifty draws from the 300 heights 400 to 699 should repeat little, so this bound shows a real
  // spread without depending on exact draws.
  EXPECT_GT(heights.size(), 30u);
}

TEST_F(Roadside, MissingPartsAreNamedAndASpawnThatLacksOneLogsAndCreatesNothing) {
  // Inactive, so it never runs; waking it took the spawner's slot, which goes back at once.
  GameObject& bare = scene().CreateObject("Bare");
  bare.SetActive(false);
  const CloudSpawner& empty = bare.AddComponent<CloudSpawner>();
  CloudSpawner::instance = spawner_;
  EXPECT_EQ(empty.MissingParts(),
            (std::vector<std::string>{"rectCloud", "rectVehicleClose", "rectVehicleFar", "cloudTemplates (0 of 6)",
                                      "vehicleLeftTemplate", "vehicleRightTemplate", "ufoTemplate", "colors"}));
  EXPECT_TRUE(spawner_->MissingParts().empty());

  // An inactive object is not found by its tag, so this acts like a scene that has no such
  // container.
  Container("CloseCar").SetActive(false);
  EXPECT_EQ(spawner_->MissingParts(), (std::vector<std::string>{"an object tagged \"CloseCar\""}));
  car_->speed = 30;
  spawner_->timerToVehicleL = 0;
  engine_.log().TakeNew();
  Frame(0);
  Container("CloseCar").SetActive(true);
  EXPECT_TRUE(In("CloseCar").empty());
  EXPECT_FALSE(StorageService::Stuff()->CloseCarIsHere());
  const std::vector<std::string> lines = engine_.log().TakeNew();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("no object is tagged \"CloseCar\""), std::string::npos) << lines[0];

  spawner_->colors.clear();
  // The timer is not written again: the refused spawn left it due, so this zero frame tries once
  // more and now stops at the empty colours.
  Frame(0);
  EXPECT_TRUE(In("CloseCar").empty());
  const std::vector<std::string> more = engine_.log().TakeNew();
  ASSERT_EQ(more.size(), 1u);
  EXPECT_NE(more[0].find("CloudSpawner.colors is empty"), std::string::npos) << more[0];
}

}  // namespace
}  // namespace longhaul::roadside
