/*
 * Checks how the shipped ads section travels from the content to the ad service when a scene
 * starts. One test swaps in a service that keeps its requests, reloads the scene and answers the
 * two starters by hand. Another scripts a failed start and looks for its effect in the log and on
 * the watch button. The last spoils single entries of the section and expects start-up to stop
 * with a message naming the entry.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/Engine.h"
#include "tests/game/ads/AdsTestSupport.h"
#include "tests/support/ContentStart.h"

namespace longhaul::testing::ads {
namespace {

TEST(AdsContent, BothStartersInitialiseTheServiceWithTheirOwnGameIdentifier) {
  const nlohmann::json ads = ShippedContent()["ads"];
  SceneSession s;
  // The service is replaced before the reload, so both starters of the fresh scene send their
  // requests to it.
  HeldAdService& held = InstallHeldAds(s);
  s.Reload();
  // A frame of no length lets components start without moving the clock.
  s.Frames(1, 0);
  ASSERT_EQ(held.initializations.size(), 2u);
  // The menu starts the service when it wakes, the initializer when it starts.
  EXPECT_EQ(held.initializations[0].gameId, ads["gameIds"]["adMenu"].get<std::string>());
  EXPECT_EQ(held.initializations[1].gameId, ads["gameIds"]["initializer"].get<std::string>());
  EXPECT_NE(held.initializations[0].gameId, held.initializations[1].gameId);
  for (const auto& request : held.initializations) EXPECT_EQ(request.testMode, ads["testMode"].get<bool>());

  // Empties the log, so the exact comparison below sees just the lines the two answers cause.
  s.Log();
  held.initializations[0].listener.failed(engine::AdInitializationError::AdBlockerDetected, "Blocked");
  held.initializations[1].listener.complete();
  EXPECT_EQ(s.Log(), (std::vector<std::string>{"Ad service initialization failed: AD_BLOCKER_DETECTED - Blocked",
                                               "Ad service initialization complete."}));
}

TEST(AdsContent, AScriptedInitialisationFailureIsLoggedAndTheAdvertsStillLoad) {
  SceneSession s;
  ScriptedAds(s).ScriptNextInitialization({engine::ScriptedAdService::Outcome::Kind::Fail, "Offline"});
  s.Reload();
  ToFirstLoadAnswer(s);
  const auto log = s.Log();
  // The scripted failure is used up by one of the two start requests, so the log holds one failure
  // and one completion.
  EXPECT_EQ(Count(log, "Ad service initialization failed: INTERNAL_ERROR - Offline"), 1);
  EXPECT_EQ(Count(log, "Ad service initialization complete."), 1);
  EXPECT_TRUE(Interactable(s, kWatch));
}

TEST(AdsContent, AMalformedAdsSectionStopsStartUpNamingTheEntry) {
  // Each row gives the path of an entry, the value put there and the message expected. The empty
  // object in the last row leaves the android entry missing.
  ExpectStartUpFaults({
      {"/ads/gameIds/adMenu", "", "ads.gameIds.adMenu: expected a text that is not empty"},
      {"/ads/gameIds/initializer", 5467201, "ads.gameIds.initializer: expected a text that is not empty"},
      {"/ads/testMode", "no", "ads.testMode: expected true or false"},
      {"/ads/rewardedAdUnitIds", nlohmann::json::object(), "ads.rewardedAdUnitIds.android: expected a text"},
  });
}

}  // namespace
}  // namespace longhaul::testing::ads
