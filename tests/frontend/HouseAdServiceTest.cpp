#include <gtest/gtest.h>

#include <optional>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "frontend/shell/HouseAdService.h"

namespace longhaul::testing {
namespace {

class Asker final : public engine::Component {
  LONGHAUL_COMPONENT(Asker)
};

struct AdScene {
  engine::Engine engine;
  frontend::HouseAdService* ads = nullptr;
  Asker* asker = nullptr;
  std::optional<engine::AdCompletionState> completed;
  std::optional<engine::AdShowError> failed;
  int started = 0, clicked = 0;

  AdScene() {
    auto service = std::make_unique<frontend::HouseAdService>(engine);
    ads = service.get();
    engine.SetAdService(std::move(service));
    engine.RegisterScene(0, [this](engine::Scene& scene) {
      asker = &scene.CreateObject("Asker").AddComponent<Asker>();
    });
    engine.LoadSceneNow(0);
  }
  void Show() {
    engine::AdShowCallbacks cb;
    cb.started = [this](const std::string&) { ++started; };
    cb.clicked = [this](const std::string&) { ++clicked; };
    cb.completed = [this](const std::string&, engine::AdCompletionState s) { completed = s; };
    cb.failed = [this](const std::string&, engine::AdShowError e, const std::string&) { failed = e; };
    ads->Show(*asker, "unit", cb);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(0.1f);
  }
};

TEST(HouseAdvert, ClosedAfterTheCountdownItCompletesAndBeforeItSkips) {
  struct Case {
    float watched;
    engine::AdCompletionState outcome;
  };
  for (const Case c : {Case{5.0f, engine::AdCompletionState::Completed}, Case{4.9f, engine::AdCompletionState::Skipped}}) {
    AdScene s;
    s.Show();
    s.Frames(1);
    EXPECT_EQ(s.started, 1);
    EXPECT_TRUE(s.ads->showing());
    s.ads->Tick(c.watched);
    s.ads->Close();
    EXPECT_FALSE(s.ads->showing());
    EXPECT_FALSE(s.completed) << "answers reach the game on the main loop";
    s.Frames(1);
    ASSERT_TRUE(s.completed);
    EXPECT_EQ(*s.completed, c.outcome) << c.watched;
  }
}

TEST(HouseAdvert, OneAtATimeAClickCountsOnceAndAGoneAskerHearsNothing) {
  AdScene s;
  s.Show();
  s.Show();
  s.Frames(1);
  ASSERT_TRUE(s.failed);
  EXPECT_EQ(*s.failed, engine::AdShowError::AlreadyShowing);
  s.ads->Click();
  s.ads->Click();
  s.Frames(1);
  EXPECT_EQ(s.clicked, 1);

  s.engine.Destroy(s.asker->gameObject());
  s.Frames(1);
  s.ads->Tick(10);
  s.ads->Close();
  s.Frames(2);
  EXPECT_FALSE(s.completed);
}

}  // namespace
}  // namespace longhaul::testing
