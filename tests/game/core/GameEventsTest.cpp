/*
 * Checks the hub that turns plain method calls into events for other components. A fixture loads a
 * scene holding just the hub, and a table pairs each raising method with its event, so one loop
 * can cover them all. The tests then look at how raises reach listeners and at what a scene reload
 * leaves behind.
 */
#include "game/core/GameEvents.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "game/core/StorageService.h"

namespace longhaul::core {
namespace {

using ::testing::ElementsAre;

class GameEventsTest : public ::testing::Test {
 protected:
  GameEventsTest() : engine(std::make_unique<engine::FakeClock>(engine::UtcTime{})) {
    services::StorageService::ClearForNewSession();
    engine.RegisterScene(0, [](engine::Scene& s) { s.CreateObject("Events").AddComponent<GameEvents>(); });
    engine.LoadSceneNow(0);
    // Points into the loaded scene, so it must not be used after a reload.
    hub = engine.scene()->FindByPath("Events")->GetComponent<GameEvents>();
  }
  engine::Engine engine;
  GameEvents* hub = nullptr;
};

// Pointers to members keep the table free of a particular hub: std::invoke joins them with the hub
// of the running test.
struct Raise {
  const char* name;
  void (GameEvents::*raise)();
  engine::Event<> GameEvents::*event;
};

// An event added to the hub needs a row here, or the two table-driven tests pass it by.
const Raise kRaises[] = {
    {"MoneyChanged", &GameEvents::MoneyChanged, &GameEvents::OnMoneyChanged},
    {"LiesChanged", &GameEvents::LiesChanged, &GameEvents::OnLiesChanged},
    {"FearChanged", &GameEvents::FearChanged, &GameEvents::OnFearChanged},
    {"AssCountChanged", &GameEvents::AssCountChanged, &GameEvents::OnAssCountChanged},
    {"Upgraded", &GameEvents::Upgraded, &GameEvents::OnUpgrade},
    {"FarCarClicked", &GameEvents::FarCarClicked, &GameEvents::OnFarCarClicked},
    {"CloseCarClicked", &GameEvents::CloseCarClicked, &GameEvents::OnCloseCarClicked},
    {"MissionDistancePicked", &GameEvents::MissionDistancePicked, &GameEvents::OnMissionDistancePicked},
};

// Holds without a frame having run, so loading the scene is enough to publish the hub.
TEST_F(GameEventsTest, WakePublishesTheHub) { EXPECT_EQ(GameEvents::current, hub); }

TEST_F(GameEventsTest, RaisingWithoutListenersDoesNothing) {
  for (const Raise& r : kRaises) std::invoke(r.raise, *hub);
  // The engine logs what it has to report, so an empty log shows that raising an event nobody
  // listens to is no error.
  EXPECT_TRUE(engine.log().lines().empty());
}

TEST_F(GameEventsTest, EachRaiseReachesItsOwnEventOnly) {
  std::vector<std::string> heard;
  for (const Raise& r : kRaises) {
    // The listener keeps a reference to the table row, which is a namespace constant and outlives
    // it. All events are listened to at once, so a raise that reached a wrong or second event
    // would add another name.
    std::invoke(r.event, *hub).AddListener([&heard, &r] { heard.push_back(r.name); });
  }
  for (const Raise& r : kRaises) {
    heard.clear();
    std::invoke(r.raise, *hub);
    EXPECT_THAT(heard, ElementsAre(r.name));
  }
}

// Raising twice also shows that listeners stay attached after they have run.
TEST_F(GameEventsTest, ListenersRunInAttachOrder) {
  std::vector<int> heard;
  for (int i = 1; i <= 3; ++i) hub->OnMoneyChanged.AddListener([&heard, i] { heard.push_back(i); });
  hub->MoneyChanged();
  hub->MoneyChanged();
  EXPECT_THAT(heard, ElementsAre(1, 2, 3, 1, 2, 3));
}

TEST_F(GameEventsTest, ReloadGivesANewHubWithoutTheOldListeners) {
  int heard = 0;
  hub->OnUpgrade.AddListener([&] { ++heard; });
  engine.LoadSceneNow(0);
  ASSERT_NE(GameEvents::current, nullptr);  // may reuse the old address, so compare no pointers
  EXPECT_EQ(GameEvents::current, engine.scene()->FindByPath("Events")->GetComponent<GameEvents>());
  // The listener was attached to the old hub and must not carry over. The count below confirms it:
  // raising the new hub's event leaves it at 0.
  EXPECT_FALSE(GameEvents::current->OnUpgrade.HasListeners());
  GameEvents::current->Upgraded();
  EXPECT_EQ(heard, 0);
}

}  // namespace
}  // namespace longhaul::core
