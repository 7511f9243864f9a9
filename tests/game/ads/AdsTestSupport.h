#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/AdService.h"
#include "engine/Engine.h"
#include "tests/support/SceneQueries.h"

// What the advert tests share: the scene's addresses, the scripted service of a session, and a
// service that holds every request for the test to answer by hand.
namespace longhaul::testing::ads {

inline const std::string kWatch = "RewardedAdsButton._showAdButton";
inline const std::string kLabel = "RewardedAdsButton.buttonText";
inline const std::string kOpenMenu = "AdHandler.ShowAdMenu";
inline const std::string kOpenButton = "AdHandler.openAdMenuButton";
inline const std::string kMenu = "AdHandler.adMenu";
inline const std::string kFader = "AdHandler.fader";

// Frames are a quarter second: the 2 s wait and the service's half-second answers fall on them
// exactly.
constexpr float kStep = 0.25f;

inline engine::ScriptedAdService& ScriptedAds(SceneSession& s) {
  auto* ads = dynamic_cast<engine::ScriptedAdService*>(&s.engine().ads());
  if (!ads) throw std::logic_error("the session's ad service is not the scripted one");
  return *ads;
}

inline void Seconds(SceneSession& s, float seconds) {
  s.Frames(static_cast<long long>(seconds / kStep), kStep);
}

// From a new scene to the watch button's first load answer (2 s wait, half a second to answer).
inline void ToFirstLoadAnswer(SceneSession& s) {
  s.Frames(1, 0);
  Seconds(s, 2.5f);
}

inline bool Contains(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

inline long Count(const std::vector<std::string>& lines, const std::string& line) {
  return std::count(lines.begin(), lines.end(), line);
}

// Keeps every request unanswered; the test answers through the stored listeners.
class HeldAdService final : public engine::AdService {
 public:
  struct InitializeRequest {
    std::string gameId;
    bool testMode;
    engine::AdInitializationCallbacks listener;
  };
  struct LoadRequest {
    std::string adUnitId;
    engine::AdLoadCallbacks listener;
  };
  struct ShowRequest {
    std::string adUnitId;
    engine::AdShowCallbacks listener;
  };

  void Initialize(const engine::Component&, const std::string& gameId, bool testMode,
                  engine::AdInitializationCallbacks listener) override {
    initializations.push_back({gameId, testMode, std::move(listener)});
  }
  void Load(const engine::Component&, const std::string& adUnitId, engine::AdLoadCallbacks listener) override {
    loads.push_back({adUnitId, std::move(listener)});
  }
  void Show(const engine::Component&, const std::string& adUnitId, engine::AdShowCallbacks listener) override {
    shows.push_back({adUnitId, std::move(listener)});
  }

  std::vector<InitializeRequest> initializations;
  std::vector<LoadRequest> loads;
  std::vector<ShowRequest> shows;
};

inline HeldAdService& InstallHeldAds(SceneSession& s) {
  auto held = std::make_unique<HeldAdService>();
  HeldAdService& ref = *held;
  s.engine().SetAdService(std::move(held));
  return ref;
}

}  // namespace longhaul::testing::ads
