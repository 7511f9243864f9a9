#pragma once

#include <string>

namespace longhaul::scene {

class Content;
struct SceneContext;

// The advert settings that the ad network issues, from the content's "ads".
struct AdSettings {
  std::string initializerGameId;
  std::string menuGameId;
  bool testMode = false;
  std::string androidAdUnitId;
  std::string iOSAdUnitId;
  // How often the desktop's house advert fills a placement; the window's service reads it.
  double houseAdvertIntervalSeconds = 300;
};

// Fails with the file, the key and what was expected.
AdSettings ReadAdSettings(const Content& content);

// Builds the ad service start-up, the ad menu with its rewarded advert, and the garage's advert offer.
void BuildAds(SceneContext& ctx);

}  // namespace longhaul::scene
