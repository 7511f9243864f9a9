/*
 * Checks the game manager's state changes, its published instance and its cheat money. The fixture
 * loads a scene with one manager and runs no frame, so each test decides when the manager starts.
 * State changes are observed twice, through State() and through the lines they log, which also
 * reveal the order of nested changes.
 */
#include "game/core/GameManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "game/core/StorageService.h"

namespace longhaul::core {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using State = GameManager::GameState;

class GameManagerTest : public ::testing::Test {
 protected:
  GameManagerTest() : engine(std::make_unique<engine::FakeClock>(engine::UtcTime{})) {
    services::StorageService::ClearForNewSession();
    engine.RegisterScene(0, [](engine::Scene& s) { s.CreateObject("GameManager").AddComponent<GameManager>(); });
    engine.LoadSceneNow(0);
    manager = engine.scene()->FindByPath("GameManager")->GetComponent<GameManager>();
  }
  // Takes only the lines added since the last call, so each expectation sees the output of its own
  // step.
  std::vector<std::string> Log() { return engine.log().TakeNew(); }

  engine::Engine engine;
  GameManager* manager = nullptr;
};

TEST_F(GameManagerTest, StartSetsTheFrameRateAndPassesThroughStartingToRiding) {
  EXPECT_EQ(GameManager::instance, manager);
  EXPECT_EQ(manager->State(), State::Starting);
  engine.Frame(1.0f / 60);
  EXPECT_EQ(engine.application().targetFrameRate, 60);
  EXPECT_EQ(manager->State(), State::Riding);
  // Riding is logged before Starting because entering Starting switches to Riding from within; the
  // inner change writes its line first, and the outer one writes its own when it returns.
  EXPECT_THAT(Log(), ElementsAre("New state: Riding", "New state: Starting"));

  // A return to the foreground does the same again.
  manager->ChangeState(State::Starting);
  EXPECT_EQ(manager->State(), State::Riding);
  EXPECT_THAT(Log(), ElementsAre("New state: Riding", "New state: Starting"));
}

// Starting is left out because it moves on by itself. Each state here must still be current after
// the call and must log exactly one line.
TEST_F(GameManagerTest, OtherStatesAreStoredAndLoggedOnly) {
  struct Case {
    State state;
    const char* line;
  };
  for (const Case c : {Case{State::Riding, "New state: Riding"}, Case{State::Workshop, "New state: Workshop"},
                       Case{State::ExitWorkshop, "New state: ExitWorkshop"},
                       Case{State::ShowAd, "New state: ShowAd"},
                       Case{State::PrestigeProcess, "New state: PrestigeProcess"}}) {
    manager->ChangeState(c.state);
    EXPECT_EQ(manager->State(), c.state);
    EXPECT_THAT(Log(), ElementsAre(c.line));
  }
}

TEST_F(GameManagerTest, StateOutsideTheEnumerationThrowsNamingTheParameter) {
  // Tries one value past the six states and one below them. The message has to name the parameter
  // and the value.
  for (int value : {6, -1}) {
    try {
      manager->ChangeState(static_cast<State>(value));
      ADD_FAILURE() << value << " was accepted";
    } catch (const std::out_of_range& e) {
      EXPECT_THAT(e.what(), HasSubstr("newState"));
      EXPECT_THAT(e.what(), HasSubstr(std::to_string(value)));
    }
    // An empty log shows that the value is rejected before the change is logged.
    EXPECT_TRUE(Log().empty());
  }
}

TEST_F(GameManagerTest, CheatMoneyAddsAThousandThroughTheSetter) {
  auto money = services::StorageService::Money();
  // Set before the listener is attached, so that this write is not counted among the raises.
  money->SetMoney(5);
  int raised = 0;
  money->OnMoneyChanged.AddListener([&](double) { ++raised; });
  manager->AddCheatMoney();
  manager->AddCheatMoney();
  // 5 + 2 * 1000 = 2005. Two raises show that each call goes through the setter, which keeps
  // listeners informed.
  EXPECT_EQ(services::StorageService::Money()->Money(), 2005);
  EXPECT_EQ(raised, 2);
}

TEST_F(GameManagerTest, ReloadPublishesTheNewInstance) {
  // Ends the old scene, so the fixture's manager pointer is stale from here on and the new
  // component is looked up again.
  engine.LoadSceneNow(0);
  GameManager* fresh = engine.scene()->FindByPath("GameManager")->GetComponent<GameManager>();
  EXPECT_EQ(GameManager::instance, fresh);
  engine.Shutdown();
  EXPECT_EQ(GameManager::instance, nullptr);  // no dangling slot once the scene is gone
}

}  // namespace
}  // namespace longhaul::core
