/*
 * Checks the house adverts from the asker's side. Show and Load take callbacks, Tick moves the
 * countdown and the wait between adverts, and Close ends a view; the answers arrive with a later
 * engine frame, so the tests run frames before looking at them. A completed view starts a wait in
 * which loads are held and shows refused, while a skipped one starts none.
 */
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
  static constexpr double kInterval = 300;
  engine::Engine engine;
  frontend::HouseAdService* ads = nullptr;
  Asker* asker = nullptr;
  // Empty until an answer arrives, so silence can be told apart from each possible outcome.
  std::optional<engine::AdCompletionState> completed;
  std::optional<engine::AdShowError> failed;
  int started = 0, clicked = 0;

  AdScene() {
    auto service = std::make_unique<frontend::HouseAdService>(engine, kInterval);
    // Taken before the move below, which hands the service to the engine; the pointer is good for
    // as long as the engine keeps it.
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
  int loaded = 0;
  void Load() {
    engine::AdLoadCallbacks cb;
    cb.loaded = [this](const std::string&) { ++loaded; };
    ads->Load(*asker, "unit", cb);
  }
  // Runs a whole view. The first frame delivers the answers to Show, the last one the outcome of
  // Close.
  void Watch(float seconds) {
    Show();
    Frames(1);
    ads->Tick(seconds);
    ads->Close();
    Frames(1);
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
  // The countdown lasts five seconds, so 5.0 just completes and 4.9 falls just short.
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
  // The second request is refused and leaves the first advert running, which is why the clicks
  // below still count.
  s.Show();
  s.Frames(1);
  ASSERT_TRUE(s.failed);
  EXPECT_EQ(*s.failed, engine::AdShowError::AlreadyShowing);
  s.ads->Click();
  s.ads->Click();
  s.Frames(1);
  EXPECT_EQ(s.clicked, 1);

  // The asker goes with its object. Ten seconds would complete the advert, but the service must
  // drop the answer instead of calling back for a component that is gone.
  s.engine.Destroy(s.asker->gameObject());
  s.Frames(1);
  s.ads->Tick(10);
  s.ads->Close();
  s.Frames(2);
  EXPECT_FALSE(s.completed);
}

TEST(HouseAdvert, APlacementFillsOncePerIntervalAndOnlyAfterACompletedView) {
  AdScene s;
  s.Watch(2);  // skipped: no pay-out, so no wait either
  s.Load();
  s.Frames(5);
  EXPECT_EQ(s.loaded, 1);
  EXPECT_EQ(s.ads->SecondsUntilNext(*s.asker), 0);

  s.completed.reset();
  s.Watch(5);
  ASSERT_EQ(s.completed, engine::AdCompletionState::Completed);
  EXPECT_NEAR(s.ads->SecondsUntilNext(*s.asker), AdScene::kInterval, 1e-6);
  // This load is held, not refused: the count reaches 2 further down without another call to Load.
  s.Load();
  s.Frames(5);
  EXPECT_EQ(s.loaded, 1) << "the next load waits for the interval";

  s.failed.reset();
  s.completed.reset();
  s.Show();
  s.Frames(1);
  EXPECT_EQ(s.failed, engine::AdShowError::NotReady) << "nothing shows before the interval is over";
  EXPECT_FALSE(s.ads->showing());

  // Only ticks shorten the wait: 299 of 300 seconds leave exactly 1, whatever number of frames ran
  // in between.
  s.ads->Tick(AdScene::kInterval - 1);
  s.Frames(1);
  EXPECT_EQ(s.loaded, 1);
  EXPECT_NEAR(s.ads->SecondsUntilNext(*s.asker), 1, 1e-6);
  s.ads->Tick(1);
  s.Frames(1);
  EXPECT_EQ(s.loaded, 2) << "the held load is answered once the interval is over";
  EXPECT_EQ(s.ads->SecondsUntilNext(*s.asker), 0);
  s.Watch(5);
  EXPECT_EQ(s.completed, engine::AdCompletionState::Completed);
}

TEST(HouseAdvert, TheWaitCaptionCountsDownInMinutesAndSeconds) {
  struct Case {
    double seconds;
    const char* caption;
  };
  // Part seconds round up, so 299.2 still reads 5:00 and 0.1 reads 0:01; the caption does not show
  // zero while some wait is left.
  for (const Case c : {Case{300, "Next in 5:00"}, Case{299.2, "Next in 5:00"}, Case{61, "Next in 1:01"},
                       Case{9, "Next in 0:09"}, Case{0.1, "Next in 0:01"}})
    EXPECT_EQ(frontend::HouseAdService::WaitCaption(c.seconds), c.caption) << c.seconds;
}

}  // namespace
}  // namespace longhaul::testing
