/*
 * Follows the ship's watch button through its cycle: disabled at wake, a load after 2 s, a tap
 * that shows the advert, then a reward and a silent reload, or a stop. Most tests run the whole
 * scene with the scripted service, whose answers arrive half a second after each request. One
 * holds the requests to answer a load with the wrong unit, and a fixture builds the button without
 * an ad menu. The tests share a concern with click handlers: a loaded advert must leave exactly
 * one on the button, and destruction must take it away.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/Button.h"
#include "engine/Clock.h"
#include "engine/Image.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "game/ads/AdHandler.h"
#include "game/ads/RewardedAdsButton.h"
#include "game/core/StorageService.h"
#include "tests/game/ads/AdsTestSupport.h"

namespace longhaul::testing::ads {
namespace {

using Outcome = engine::ScriptedAdService::Outcome;

TEST(RewardedAdsButton, LabelAndStateFromWakeThroughAWatchedAdvertToTheNextLoad) {
  SceneSession s;
  engine::ScriptedAdService& service = ScriptedAds(s);
  s.Frames(1, 0);
  EXPECT_FALSE(Interactable(s, kWatch)) << "disabled from wake";
  // Seven steps of a quarter second stop one step short of the 2 s wait, so the single frame below
  // is the one that triggers the load.
  Seconds(s, 1.75f);
  EXPECT_EQ(service.loadRequests(), 0) << "nothing loads before 2 s";
  EXPECT_FALSE(Interactable(s, kWatch));
  s.Log();

  s.Frames(1, kStep);  // 2 s
  EXPECT_EQ(service.loadRequests(), 1);
  EXPECT_EQ(s.Text(kLabel), "LOADING...");
  EXPECT_FALSE(Interactable(s, kWatch));
  EXPECT_TRUE(Contains(s.Log(), "Loading Ad: Rewarded_Android"));

  Seconds(s, 0.5f);
  EXPECT_EQ(s.Text(kLabel), "WATCH");
  EXPECT_TRUE(Interactable(s, kWatch));
  EXPECT_TRUE(Contains(s.Log(), "Ad Loaded: Rewarded_Android"));

  s.Click(kOpenMenu);
  s.Frames(1, kStep);
  EXPECT_TRUE(Active(s, kMenu));
  EXPECT_TRUE(Active(s, kFader));
  s.Click(kWatch);
  s.Frames(1, kStep);
  EXPECT_EQ(service.showRequests(), 1);
  EXPECT_FALSE(Interactable(s, kWatch)) << "disabled while the advert shows";
  EXPECT_EQ(s.Text(kLabel), "WATCH");

  // The show request went out in the frame above, so two more steps bring its answer.
  Seconds(s, 0.5f);  // the advert was watched to the end
  const auto log = s.Log();
  EXPECT_TRUE(Contains(log, "Rewarded ad completed"));
  EXPECT_FALSE(Contains(log, "Loading Ad: Rewarded_Android")) << "the reload after a reward is silent";
  EXPECT_EQ(s.Get("ModelStuff._isAdActive"), true);
  EXPECT_EQ(GetFloat(s, "ModelStuff._adTimer"), 180.0f) << "granted after this frame's countdown";
  EXPECT_EQ(GetDouble(s, "ModelStuff._adMult"), 2.0);
  EXPECT_FALSE(Active(s, kMenu)) << "the menu closes";
  EXPECT_FALSE(Active(s, kFader));
  // Read afresh after the reward, through the static instance that the scene's handler sets.
  const ::longhaul::ads::AdHandler& handler = *::longhaul::ads::AdHandler::instance;
  EXPECT_EQ(handler.iconAd->color, handler.adIconActive);
  EXPECT_EQ(service.loadRequests(), 2);
  EXPECT_FALSE(Interactable(s, kWatch)) << "disabled until the next load completes";
  EXPECT_EQ(s.Text(kLabel), "WATCH");

  // The second load needs no 2 s wait: it was requested in the frame of the reward and answers
  // half a second later.
  Seconds(s, 0.5f);
  EXPECT_TRUE(Interactable(s, kWatch));
  EXPECT_EQ(s.Text(kLabel), "WATCH");
  EXPECT_TRUE(Contains(s.Log(), "Ad Loaded: Rewarded_Android"));
}

// Every case runs the same steps and differs just in what is scripted, so the columns show which
// outcome leads to a reward, a reload and a usable button.
TEST(RewardedAdsButton, EachOutcomeGrantsLogsAndLeavesTheButtonAsItShould) {
  struct Case {
    const char* name;
    // An empty optional leaves that request unscripted, and the service then answers with success.
    std::optional<Outcome> load, show;
    bool grants;
    const char* logLine;  // "" for none
    bool enabledAfter;
    const char* label;
  };
  // A default Outcome is a completed view. After a failed load the label stays at LOADING...
  // because no loaded answer arrives to change it.
  const Case cases[] = {
      {"completed", {}, Outcome{}, true, "Rewarded ad completed", true, "WATCH"},
      {"skipped", {}, Outcome{Outcome::Kind::Skip, ""}, false, "", false, "WATCH"},
      {"undetermined", {}, Outcome{Outcome::Kind::Undetermined, ""}, false, "", false, "WATCH"},
      {"show failed", {}, Outcome{Outcome::Kind::Fail, "Video player stalled"}, false,
       "Error showing Ad Unit Rewarded_Android: NOT_READY - Video player stalled", false, "WATCH"},
      {"load failed", Outcome{Outcome::Kind::Fail, "Nothing to show"}, {}, false,
       "Error loading Ad Unit Rewarded_Android: NO_FILL - Nothing to show", false, "LOADING..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneSession s;
    engine::ScriptedAdService& service = ScriptedAds(s);
    // Outcomes are queued before any frame runs, so they are waiting when the button makes its
    // first request.
    if (c.load) service.ScriptNextLoad(*c.load);
    if (c.show) service.ScriptNextShow(*c.show);
    ToFirstLoadAnswer(s);
    s.Click(kOpenMenu);
    s.Frames(1, kStep);
    s.Click(kWatch);  // a disabled button ignores it
    // Ten seconds leave room for a retry to appear, yet are far shorter than the 180 s bonus, so a
    // granted one is still running when it is checked.
    Seconds(s, 10);
    const auto log = s.Log();
    EXPECT_EQ(s.Get("ModelStuff._isAdActive"), c.grants);
    EXPECT_EQ(GetDouble(s, "ModelStuff._adMult"), c.grants ? 2.0 : 1.0);
    EXPECT_EQ(Contains(log, "Rewarded ad completed"), c.grants);
    if (*c.logLine) {
      EXPECT_TRUE(Contains(log, c.logLine));
    }
    // With a failed load the button was never enabled, so the tap must not have reached the
    // service.
    EXPECT_EQ(service.showRequests(), c.load ? 0 : 1);
    EXPECT_EQ(service.loadRequests(), c.grants ? 2 : 1) << "no retry after a failure or an incomplete view";
    EXPECT_EQ(Interactable(s, kWatch), c.enabledAfter);
    EXPECT_EQ(s.Text(kLabel), c.label);
  }
}

// The unit in the answer decides whether the button is armed. The held service makes this
// testable, as the test can name any unit in its answer.
TEST(RewardedAdsButton, ALoadAnswerForAnotherUnitChangesOnlyTheLabel) {
  SceneSession s;
  HeldAdService& held = InstallHeldAds(s);
  s.Frames(1, 0);
  Seconds(s, 2);
  ASSERT_EQ(held.loads.size(), 1u);
  EXPECT_EQ(held.loads[0].adUnitId, "Rewarded_Android");
  const engine::Button& button = *::longhaul::ads::AdHandler::instance->showAdButton;

  held.loads[0].listener.loaded("Rewarded_iOS");
  EXPECT_EQ(s.Text(kLabel), "WATCH");
  EXPECT_FALSE(Interactable(s, kWatch));
  EXPECT_EQ(button.onClick.ListenerCount(), 0u) << "no show handler for another unit";
  EXPECT_TRUE(Contains(s.Log(), "Ad Loaded: Rewarded_iOS"));

  // The same stored listener is answered again, now with the unit that was requested, and this
  // time the button gets its handler.
  held.loads[0].listener.loaded("Rewarded_Android");
  EXPECT_TRUE(Interactable(s, kWatch));
  EXPECT_EQ(button.onClick.ListenerCount(), 1u);
}

// Each completed load adds a show handler, so handlers from earlier loads must be gone. One left
// behind would send a second request for a tap and push the total above the tap number.
TEST(RewardedAdsButton, OneShowRequestPerTapAfterThreeCompletedAdverts) {
  SceneSession s;
  engine::ScriptedAdService& service = ScriptedAds(s);
  ToFirstLoadAnswer(s);
  for (int tap = 1; tap <= 4; ++tap) {
    SCOPED_TRACE(tap);
    // The open button is disabled while a bonus runs, so a later advert is watched from a menu
    // opened by hand; the timer goes back to 180 rather than adding up.
    ::longhaul::ads::AdHandler::instance->ShowAdMenu();
    // A value away from 180 shows that the reward sets the timer: adding to it would end near 280.
    s.Set("ModelStuff._adTimer", 100);
    ASSERT_TRUE(Interactable(s, kWatch));
    s.Click(kWatch);
    s.Frames(1, kStep);
    EXPECT_EQ(service.showRequests(), tap);
    Seconds(s, 0.5f);
    EXPECT_EQ(GetFloat(s, "ModelStuff._adTimer"), 180.0f);
    EXPECT_EQ(GetDouble(s, "ModelStuff._adMult"), 2.0);
    // Time for the reload to answer, without which the next round would find the button disabled.
    Seconds(s, 0.5f);
  }
  EXPECT_EQ(::longhaul::ads::AdHandler::instance->showAdButton->onClick.ListenerCount(), 1u);
}

// The watch button and its component on objects of their own, with no ad menu in the scene.
class BareWatchButton : public ::testing::Test {
 protected:
  // Brings the button to its ready state, so each test begins with a loaded advert and one click
  // handler.
  void SetUp() override {
    // The stored models are reached through static calls and would otherwise carry a bonus from
    // one test into the next.
    services::StorageService::ClearForNewSession();
    // The builder runs when the scene is loaded below, and the pointers it fills belong to that
    // scene.
    engine_.RegisterScene(0, [this](engine::Scene& scene) {
      engine::GameObject& buttonObject = scene.CreateObject("Watch");
      button_ = &buttonObject.AddComponent<engine::Button>();
      auto& label = buttonObject.AddComponent<engine::Text>();
      // The component sits on an object of its own, so a test can destroy it while the button
      // lives on.
      holder_ = &scene.CreateObject("Rewarded");
      auto& rewarded = holder_->AddComponent<::longhaul::ads::RewardedAdsButton>();
      rewarded._showAdButton = button_;
      rewarded.buttonText = &label;
    });
    engine_.LoadSceneNow(0);
    engine_.Frame(0);
    engine_.Frame(2);     // the wait
    engine_.Frame(0.5f);  // the load's answer
    ASSERT_TRUE(button_->interactable);
  }

  engine::Engine engine_{std::make_unique<engine::FakeClock>(engine::UtcTime{})};
  engine::Button* button_ = nullptr;
  engine::GameObject* holder_ = nullptr;
};

TEST_F(BareWatchButton, ACompletedAdvertWithNoAdMenuStillGrantsTheBonus) {
  // Confirms the premise: a handler left from an earlier test's scene would make this test prove
  // nothing.
  ASSERT_EQ(::longhaul::ads::AdHandler::instance, nullptr);
  engine_.log().TakeNew();
  engine_.Click(button_->gameObject());
  engine_.Frame(0.5f);
  auto stuff = services::StorageService::Stuff();
  EXPECT_TRUE(stuff->IsAdActive());
  EXPECT_EQ(stuff->AdTimer(), 180.0f);
  EXPECT_EQ(stuff->AdMult(), 2.0);
  const auto log = engine_.log().TakeNew();
  // Comparing the whole log, and not searching it, also rules out an error line from the missing
  // menu.
  EXPECT_EQ(log, std::vector<std::string>{"Rewarded ad completed"}) << "and nothing failed";
  engine_.Frame(0.5f);
  EXPECT_TRUE(button_->interactable) << "the next advert loaded";
}

TEST_F(BareWatchButton, ItsDestructionRemovesOnlyItsOwnHandler) {
  int otherClicks = 0;
  button_->onClick.AddListener([&otherClicks] { ++otherClicks; });
  // One listener is the component's show handler from the load in SetUp, the other is the counter
  // just added.
  ASSERT_EQ(button_->onClick.ListenerCount(), 2u);
  engine_.Destroy(*holder_);
  engine_.Frame(0);
  EXPECT_EQ(button_->onClick.ListenerCount(), 1u);
  // Clicking after the destruction shows that the remaining listener is the counter and that it
  // still works.
  engine_.Click(button_->gameObject());
  EXPECT_EQ(otherClicks, 1);
}

}  // namespace
}  // namespace longhaul::testing::ads
